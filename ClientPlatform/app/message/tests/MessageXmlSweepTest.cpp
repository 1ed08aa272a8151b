// Every catalogue class through its XML form: the default and a filled
// object are written, rebuilt from the text through the type name and the
// factory, and written again to the same text; the validating read passes
// (a default document fails only where the class requires a list or record
// that is empty by default); a document whose tag names are all capitals
// keeps its values, except the base fields of a response, whose base read
// matches the tag names exactly. An independent XML parser then checks
// every written document.
#include "message/MessageFactory.h"
#include "message/MessageTypes.h"
#include "message/tests/CatalogueRegistry.h"

#include "core/base/File.h"
#include "core/base/TextConversion.h"
#include "testing/TestText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// The document with the letters of every tag name in capitals; attributes
// and texts are left as they are.
std::wstring UpperCaseTags(const std::wstring& doc)
{
    std::wstring out = doc;
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i] != L'<')
            continue;
        size_t j = i + 1;
        if (j < out.size() && out[j] == L'/')
            ++j;
        for (; j < out.size() && out[j] != L' ' && out[j] != L'>' && out[j] != L'/'; ++j) {
            if (out[j] >= L'a' && out[j] <= L'z')
                out[j] = static_cast<wchar_t>(out[j] - L'a' + L'A');
        }
        i = j;
    }
    return out;
}

struct SDocument {
    std::wstring fileName;
    Utils::CStringW text;
};

// The requests whose default document lacks a required element, with it:
// a list written as repeated elements that is empty, or a record whose own
// check needs such a list.
const std::map<std::wstring, std::wstring> kEmptyByDefault = {
    {L"SetSettingsRequest", L"data"},
    {L"PresenceAuthorizationRequest", L"watchers"},
    {L"SetLocalUserPresenceRequest", L"channelData"},
};

std::unique_ptr<Msg::CBaseMessage> CreateLike(const Msg::CBaseMessage& message)
{
    return std::unique_ptr<Msg::CBaseMessage>(CMessageFactory::Create(message.typeId));
}

class CSweep {
public:
    // The default and the filled object of one class.
    void Run(const CatalogueTesting::SClass& entry)
    {
        SCOPED_TRACE(entry.className);
        const std::unique_ptr<Msg::CBaseMessage> fresh(entry.make());
        const std::unique_ptr<Msg::CBaseMessage> filled = CatalogueTesting::Filled(entry);
        if (entry.fillFields != nullptr) {
            EXPECT_NE(std::wstring(fresh->Serialize().GetString()), std::wstring(filled->Serialize().GetString()));
        }
        Check(*fresh, *filled);
    }

    const std::set<int>& Seen() const { return m_seen; }
    const std::vector<SDocument>& Documents() const { return m_documents; }

private:
    void Check(const Msg::CBaseMessage& fresh, const Msg::CBaseMessage& filled)
    {
        EXPECT_TRUE(m_seen.insert(fresh.typeId).second);
        RoundTrip(fresh, L"default", false);
        RoundTrip(filled, L"filled", true);
        UpperCase(filled);
    }

    // Written, rebuilt as the desk phone's documents are (root name, type id,
    // factory, plain read), written again, and read with the check.
    void RoundTrip(const Msg::CBaseMessage& message, const wchar_t* variant, bool filled)
    {
        const Utils::CStringW doc = message.Serialize();
        const Utils::CStringW& name = message.GetElementName();
        std::unique_ptr<Msg::CBaseMessage> read(CMessageFactory::Create(Msg::GetMessageTypeId(name)));
        ASSERT_NE(read, nullptr);
        const Msg::CBaseMessage& readBack = *read;
        ASSERT_EQ(typeid(readBack), typeid(message));
        ASSERT_TRUE(read->Deserialize(doc));
        EXPECT_EQ(std::wstring(read->Serialize().GetString()), std::wstring(doc.GetString()));

        Utils::CSerializationError error;
        const bool valid = CreateLike(message)->Deserialize(doc, error);
        const auto empty = kEmptyByDefault.find(std::wstring(name.GetString()));
        if (filled || empty == kEmptyByDefault.end()) {
            EXPECT_TRUE(valid) << "missing " << TestText::Utf8(error.text);
        } else {
            EXPECT_FALSE(valid);
            EXPECT_EQ(std::wstring(error.text.GetString()), empty->second);
        }
        m_documents.push_back({std::wstring(name.GetString()) + L"-" + variant + L".xml", doc});
    }

    void UpperCase(const Msg::CBaseMessage& filled)
    {
        const Utils::CStringW upper = UpperCaseTags(filled.Serialize().GetString()).c_str();
        std::unique_ptr<Msg::CBaseMessage> read = CreateLike(filled);
        ASSERT_TRUE(read->Deserialize(upper));
        std::unique_ptr<Msg::CBaseMessage> expected(filled.Clone());
        if (auto* response = dynamic_cast<Msg::CBaseResponse*>(expected.get())) {
            const std::unique_ptr<Msg::CBaseMessage> fresh = CreateLike(filled);
            const auto& defaults = dynamic_cast<const Msg::CBaseResponse&>(*fresh);
            response->clientId = defaults.clientId;
            response->requestId = defaults.requestId;
            response->statusCode = defaults.statusCode;
            response->reason = defaults.reason;
        }
        EXPECT_EQ(std::wstring(read->Serialize().GetString()), std::wstring(expected->Serialize().GetString()));

        Utils::CSerializationError error;
        EXPECT_TRUE(CreateLike(filled)->Deserialize(upper, error)) << "missing " << TestText::Utf8(error.text);
    }

    std::set<int> m_seen;
    std::vector<SDocument> m_documents;
};

// Writes the documents as UTF-8 files into a new folder and runs the
// independent checker over it; true when it passed.
bool CheckWithIndependentParser(const std::vector<SDocument>& documents)
{
    const char* sources = std::getenv("QELTO_TEST_SOURCE_DIR");
    if (sources == nullptr) {
        ADD_FAILURE() << "QELTO_TEST_SOURCE_DIR is not set";
        return false;
    }
    const std::filesystem::path folder = std::filesystem::current_path() / "catalogue-documents";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    for (const SDocument& document : documents) {
        Utils::CFile file;
        const std::wstring path = (folder / document.fileName).wstring();
        if (file.Open(path.c_str(), Utils::CFile::MODE_WRITE) != 0 || file.Write(document.text) < 0) {
            ADD_FAILURE() << "cannot write " << (folder / document.fileName);
            return false;
        }
    }
    const std::string command = std::string("python3 -B ") + sources + "/check_documents.py '" + folder.string() +
                                "' '" + TestText::Utf8(Utils::kEndpointApiNamespace) + "'";
    return std::system(command.c_str()) == 0;
}

} // namespace

TEST(MessageXmlSweep, EveryClassRoundTripsInAnyTagCaseAndWritesWellFormedDocuments)
{
    CSweep sweep;
    for (const CatalogueTesting::SClass& entry : CatalogueTesting::Classes())
        sweep.Run(entry);
    EXPECT_EQ(sweep.Seen().size(), 833u);
    for (int id = 1; id <= 834; ++id)
        EXPECT_EQ(sweep.Seen().count(id), id == 116 ? 0u : 1u) << id;
    EXPECT_TRUE(CheckWithIndependentParser(sweep.Documents()));
}
