#include "opencatalogue.h"

#include "dao/dao.h"

std::shared_ptr<dao::Database> OpenCatalogue::CatalogueConnection() {
    std::shared_ptr<dao::Database> main = Catalogue();
    if (main && main->Name() == CatalogueFile()) return main;
    // The engine keeps one connection a file: this handle reaches the same rows and the same
    // transaction as the main window's would.
    return dao::DBEngine::OpenDatabase(CatalogueFile());
}
