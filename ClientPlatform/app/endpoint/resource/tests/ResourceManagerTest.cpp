// The process-wide manager: the adaptor a URL goes to, the adaptors it
// holds and adds, the text form of a resource, and its release.
#include "ResourceTestSupport.h"

#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "testing/TestText.h"
#include "endpoint/resource/EmbeddedResources.h"
#include "endpoint/resource/FileResourceAdaptor.h"
#include "endpoint/resource/IResourceAdaptor.h"
#include "endpoint/resource/ResourceManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string_view>
#include <vector>

using Control::CResource;
using Control::CResourceManager;
using ResourceTest::Bytes;

namespace {

const char kTextBytes[] = "h\xc3\xa9llo\0hidden";
const std::string_view kText(kTextBytes, sizeof kTextBytes - 1);

// What a fake adaptor saw, kept beyond its life.
struct CTrace {
    std::vector<std::string> calls;
};

class CFakeAdaptor : public Control::IResourceAdaptor {
public:
    CFakeAdaptor(const wchar_t* scheme, bool initializes, std::shared_ptr<CTrace> trace)
        : IResourceAdaptor(scheme), m_initializes(initializes), m_trace(std::move(trace)), m_resource(L"fake", 4, "fake")
    {
    }
    ~CFakeAdaptor() override { m_trace->calls.push_back("destroyed"); }
    bool Initialize() override
    {
        m_trace->calls.push_back("initialize");
        return m_initializes;
    }
    bool Terminate() override
    {
        m_trace->calls.push_back("terminate");
        return true;
    }
    CResource* GetResource(Utils::CStringW url, bool refresh) override
    {
        m_trace->calls.push_back(Utils::WideToUtf8(url).GetString() + std::string(refresh ? " refresh" : ""));
        return &m_resource;
    }
    void ClearCache() override { m_trace->calls.push_back("clear"); }

private:
    bool m_initializes;
    std::shared_ptr<CTrace> m_trace;
    CResource m_resource;
};

class ResourceManagerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(Control::RegisterEmbeddedResource(L"test/manager/text.txt", kText)); }
    void TearDown() override { CResourceManager::ReleaseInstance(); }
    std::string File(const std::string& name) const { return m_dir.Path() + "/" + name; }

    TempDir m_dir;
    // The embedded adaptor looks for the deployment's files here.
    ScopedEnv m_home{"QELTO_AGENT_HOME", m_dir.Path().c_str()};
};

TEST_F(ResourceManagerTest, TheSchemePicksTheAdaptor)
{
    ResourceTest::WriteFile(File("local.txt"), "local", 1700000000);
    CResourceManager* manager = CResourceManager::GetInstance();
    const struct {
        std::string url;
        std::string expected;
    } cases[] = {
        {"", "<null>"},
        {"pres://test/manager/text.txt", std::string(kText)},
        {"file://" + File("local.txt"), "local"},
        {File("local.txt"), "local"},  // no "://": a local file
        {"PRES://test/manager/text.txt", "<null>"},
        {"File://" + File("local.txt"), "<null>"},
        {"HTTP://127.0.0.1:1/", "<null>"},
        {"ftp://127.0.0.1/x", "<null>"},
        {"x pres://test/manager/text.txt", "<null>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, Bytes(manager->GetResource(TestText::Wide(c.url), false))) << c.url;
}

TEST_F(ResourceManagerTest, BuiltInAdaptorsAndTheirSchemes)
{
    CResourceManager* manager = CResourceManager::GetInstance();
    EXPECT_EQ(manager, CResourceManager::GetInstance());
    for (const wchar_t* scheme : {L"pres://", L"file://", L"http://", L"https://"}) {
        ASSERT_NE(nullptr, manager->GetAdaptor(scheme));
        EXPECT_TRUE(manager->GetAdaptor(scheme)->GetScheme() == scheme);
    }
    for (const wchar_t* scheme : {L"pres", L"File://", L"", L"ftp://"})
        EXPECT_EQ(nullptr, manager->GetAdaptor(scheme));
}

TEST_F(ResourceManagerTest, AddedAdaptorsComeAfterTheBuiltInOnes)
{
    auto trace = std::make_shared<CTrace>();
    CResourceManager* manager = CResourceManager::GetInstance();
    EXPECT_FALSE(manager->AddAdaptor(nullptr));
    EXPECT_FALSE(manager->AddAdaptor(std::make_unique<CFakeAdaptor>(L"never://", false, trace)));
    EXPECT_EQ(nullptr, manager->GetAdaptor(L"never://"));
    ASSERT_TRUE(manager->AddAdaptor(std::make_unique<CFakeAdaptor>(L"test://", true, trace)));
    ASSERT_TRUE(manager->AddAdaptor(std::make_unique<CFakeAdaptor>(L"file://", true, trace)));
    EXPECT_EQ("fake", Bytes(manager->GetResource(L"test://a?b", true)));
    EXPECT_EQ(nullptr, manager->GetResource(TestText::Wide("file://" + File("missing")), false));
    manager->ClearCaches();
    CResourceManager::ReleaseInstance();
    // The refused one is gone at once; the file adaptor added last never
    // saw a URL, and each was terminated before it was deleted.
    const std::vector<std::string> expected = {"initialize", "destroyed",  "initialize", "initialize",
                                               "test://a?b refresh", "clear", "clear", "terminate",
                                               "destroyed", "terminate",  "destroyed"};
    EXPECT_EQ(expected, trace->calls);

    // A new manager holds the built-in adaptors only.
    EXPECT_EQ(nullptr, CResourceManager::GetInstance()->GetAdaptor(L"test://"));
}

TEST_F(ResourceManagerTest, ClearCachesEmptiesTheFileCache)
{
    ResourceTest::WriteFile(File("cached.txt"), "cached", 1700000000);
    CResourceManager* manager = CResourceManager::GetInstance();
    ASSERT_NE(nullptr, manager->GetResource(TestText::Wide(File("cached.txt")), false));
    auto* files = static_cast<Control::CFileResourceAdaptor*>(manager->GetAdaptor(L"file://"));
    EXPECT_EQ(0, files->FindCachedFile(TestText::Wide(File("cached.txt"))));
    manager->ClearCaches();
    EXPECT_EQ(-1, files->FindCachedFile(TestText::Wide(File("cached.txt"))));
}

TEST_F(ResourceManagerTest, ResourceTextIsUtf8UpToTheFirstNul)
{
    Utils::CStringW text = L"unchanged";
    EXPECT_FALSE(CResourceManager::GetInstance()->GetResourceText(L"pres://test/manager/none", text));
    EXPECT_TRUE(text == L"unchanged");
    EXPECT_TRUE(CResourceManager::GetInstance()->GetResourceText(L"pres://test/manager/text.txt", text));
    EXPECT_TRUE(text == L"h\u00e9llo");
}

} // namespace
