// The master's feature registry: its built-in rows and its operations.
#include "manager/signal/FeatureRegistry.h"

#include <gtest/gtest.h>

namespace {

TEST(FeatureRegistry, HoldsTheBuiltInRowsInOrder)
{
    const Control::CFeatureRegistry registry;
    ASSERT_EQ(30u, registry.Records().GetCount());
    EXPECT_EQ(0, registry.FindRegistryIndex(L"auto-callback"));
    EXPECT_EQ(29, registry.FindRegistryIndex(L"no-hold-conf"));
    EXPECT_EQ(-1, registry.FindRegistryIndex(L"Agent-Login")); // exact names only
    const CFeature* login = registry.GetRegistryFeature(L"agent-login");
    ASSERT_NE(nullptr, login);
    EXPECT_EQ(Utils::CStringW(L"standalone"), login->category);
    EXPECT_EQ(Utils::CStringW(L"complex"), login->type);
    EXPECT_EQ(15, login->orderPriority);
    ASSERT_EQ(2u, login->requiredAttributeList.GetCount());
    EXPECT_EQ(Utils::CStringW(L"qelto-zq-agent-password"), *login->requiredAttributeList.GetAt(1));
    EXPECT_TRUE(registry.GetRegistryFeature(L"exclusion")->trackFeaturePerSession);
    EXPECT_FALSE(registry.GetRegistryFeature(L"call-park")->trackFeaturePerSession);
    EXPECT_TRUE(registry.GetRegistryFeature(L"team")->createsSession);
}

TEST(FeatureRegistry, AddsNewNamesOnlyAndRemovesByName)
{
    Control::CFeatureRegistry registry;
    CFeature duplicate;
    duplicate.fnu = L"mct";
    duplicate.category = L"changed";
    EXPECT_FALSE(registry.AddRegistryFeature(duplicate));
    EXPECT_EQ(Utils::CStringW(L"active call"), registry.GetRegistryFeature(L"mct")->category);
    CFeature local;
    local.fnu = L"local-screen";
    local.PUBPayload = L"<PUBPayload/>";
    EXPECT_TRUE(registry.AddRegistryFeature(local));
    EXPECT_EQ(30, registry.FindRegistryIndex(L"local-screen"));
    EXPECT_TRUE(registry.RemoveRegistryFeature(L"auto-callback"));
    EXPECT_FALSE(registry.RemoveRegistryFeature(L"auto-callback"));
    EXPECT_EQ(29, registry.FindRegistryIndex(L"local-screen"));

    CFeature filled;
    filled.fnu = L"local-screen";
    filled.label = L"mine";
    registry.FillFromRegistry(filled);
    EXPECT_EQ(Utils::CStringW(L"<PUBPayload/>"), filled.PUBPayload);
    EXPECT_EQ(Utils::CStringW(L"mine"), filled.label);
    CFeature unknown;
    unknown.fnu = L"unknown";
    unknown.category = L"own";
    registry.FillFromRegistry(unknown);
    EXPECT_EQ(Utils::CStringW(L"own"), unknown.category);
}

} // namespace
