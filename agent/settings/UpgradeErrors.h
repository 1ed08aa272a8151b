#pragma once
// The texts of the upgrade's errors, as the user sees them.
namespace UpgradeText {

constexpr const char* kDatabaseUpgrade = "Error has occurred during upgrade of database. See logs for details.\n\n"
                                         "Try to delete your local settings to fix this issue."; // E1
constexpr const char* kConfigFiles = "Error during update config files.\n\n"
                                     "Try to delete your local settings to fix this issue."; // E2
constexpr const char* kConfigurationModule =
    "Error during update config files. Configuration Module was not initialize.";                   // E3
constexpr const char* kNoConnection = "Cannot create database connection. Check Qt SQLite plugin."; // E4
constexpr const char* kCannotOpen = "Database cannot be opened, ";             // E5, then the driver's text
constexpr const char* kChecking = "An error occured during database checking"; // E6
constexpr const char* kOutdated =
    "Currently installed Qelto Agent version is outdated.\n\nPlease upgrade it to latest version"; // E7

} // namespace UpgradeText
