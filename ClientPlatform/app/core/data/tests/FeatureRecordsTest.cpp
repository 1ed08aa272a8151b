/*
 * Fills a feature record with a number, a location, an attribute and a required attribute name,
 * and expects an equal record after writing and reading.
 */
#include "core/data/FeatureRecords.h"

#include <gtest/gtest.h>

TEST(FeatureRecords, Smoke)
{
    CFeature f;
    f.fnu = L"aux-work";
    f.location.Set(3);
    CFeatureAttribute a;
    a.name = L"x";
    a.value.Set(L"y");
    f.attributeList.Add(a);
    f.requiredAttributeList.Add(Utils::CStringW(L"reason"));
    Utils::CStringW doc = f.Serialize();
    CFeature g;
    Utils::CSerializationError err;
    EXPECT_TRUE(g.Deserialize(doc, err));
    EXPECT_TRUE(f == g) << std::wstring(doc.GetString());
}
