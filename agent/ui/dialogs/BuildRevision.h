#pragma once
// The repository revision the program was built from (an abbreviated
// commit hash), empty when the build was not made from a git checkout.
const char* BuildRevision();
