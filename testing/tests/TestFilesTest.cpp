// The config.xml reader of the tests: the pairs it takes and those it skips.
#include "testing/TempDir.h"
#include "testing/TestFiles.h"

#include <gtest/gtest.h>

namespace {

TEST(TestFilesTest, ConfigXmlValuesTakesEachNameFollowedByItsValue)
{
    TempDir dir;
    const std::string path = dir.Path() + "/config.xml";
    ASSERT_TRUE(TestFiles::WriteFileText(path,
                                         "<config>\n"
                                         "<parameter><name>SIPDomain</name>\n  <value>example.org</value></parameter>\n"
                                         "<parameter><name>Empty</name><value></value></parameter>\n"
                                         "<parameter><name>NoValue</name><other>x</other></parameter>\n"
                                         "<parameter><name>Nested</name><value><b>x</b></value></parameter>\n"
                                         "<name><name>Inner</name><value>2</value>\n"
                                         "<parameter><name>Last</name><value>a b</value></parameter>\n"
                                         "<parameter><name>Cut</name><value>x"));
    const std::map<std::string, std::string> expected = {
        {"SIPDomain", "example.org"}, {"Empty", ""}, {"Inner", "2"}, {"Last", "a b"}};
    EXPECT_EQ(TestFiles::ConfigXmlValues(path), expected);
    EXPECT_TRUE(TestFiles::ConfigXmlValues(dir.Path() + "/missing.xml").empty());
}

} // namespace
