// UpdateCheck: the update check of the Help menu and of the first activation:
// the version file from the update server (UpdateServer), its version against
// the program's, and the offer to open the server's page.
#pragma once

class LookupRun;

class UpdateCheck {
public:
    explicit UpdateCheck(LookupRun& run) : run_(run) {}

    // `verbose` off (the silent check at start-up): only the offer of a newer version is shown.
    void Run(bool verbose);

private:
    LookupRun& run_;
};
