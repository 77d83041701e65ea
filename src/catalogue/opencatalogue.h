// The catalogue the program has open, as every subsystem asks about it: its
// file, its connection, the date format its rows are written with and the view
// the list shows. The main
// window answers it once (src/app); each subsystem's host interface inherits
// it, and tests answer it with a catalogue of their own.
#pragma once

#include <memory>
#include <QString>

namespace dao {
class Database;
}

class OpenCatalogue {
public:
    virtual ~OpenCatalogue() = default;

    // Full path of the open catalogue file (CurrentDatabasePath).
    virtual QString CatalogueFile() const = 0;
    // The one connection commands work on: the main window's connection (Catalogue()) while
    // it is on the open catalogue's file, else, for a host without one (a test's), a handle
    // opened on that file. Throws a dao::DaoError as the opening does.
    std::shared_ptr<dao::Database> CatalogueConnection();
    // The date format dates are written and shown with (CurrentDateFormatString).
    virtual QString DateFormat() const { return QStringLiteral("mm/dd/yyyy"); }
    // The saved view file the list shows (CurrentView).
    virtual QString CurrentView() const { return QString(); }
    virtual void SetCurrentView(const QString& fileName) { (void)fileName; }

protected:
    // The main window's connection to the open catalogue; null where there is none. Only
    // CatalogueConnection() asks it, so every command reaches the catalogue the same way.
    virtual std::shared_ptr<dao::Database> Catalogue() { return nullptr; }
};
