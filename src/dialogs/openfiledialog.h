// The open-file dialog of every command that asks for a file by name (Load Playlist, Make Playlist,
// Export to Text File, Edit Track's pictures): the program's own, so that a share whose server
// stopped answering never holds the window. The folder it starts in, each folder it lists and the
// file typed or chosen are asked through the bounded ask (volume::AskFolder, volume::AskPath) of
// the mount that answers for them; one that does not answer is told, named ('The folder "..."
// does not answer.', 'The file "..." does not answer.'), and the dialog stays where it was. A mount
// point in a folder is listed by the folder's own entry, never asked until it is opened.
//
// The list shows the folder's sub-folders, then its files that match the chosen type, letter case
// ignored; names that begin with a dot are left out. A link into a share that does not answer is
// listed greyed ("Does not answer"), whatever its type. The name box takes a name in the folder,
// a path ("~" is the home folder), a folder to go to, or a pattern ("*.m3u") that the list then
// matches.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QToolButton;
class OpenFileEntries;

// The one flag the callers pass: the dialog is the program's either way.
constexpr int OFN_EXPLORER = 0x80000;
// The chosen file must exist (without it a new name may be typed).
constexpr int OFN_FILEMUSTEXIST = 0x1000;

// The dialog's name filters for a filter text of "description|patterns"
// pairs, or of one pattern list that is its own description
// ("*.jpg;*.gif"); "*.*" means every file.
QStringList OpenFileDialogFilters(const QString& filter);

class OpenFileDialog : public QDialog {
    Q_OBJECT
public:
    OpenFileDialog(QWidget* owner, const QString& filter, const QString& title, int flags);

    // Lists `folder` (the last folder chosen; blank for none), or the home folder when it is gone
    // or does not answer; one that does not answer is told once the dialog shows.
    void Start(const QString& folder);
    // Lists `folder` and stands there; false, having said why, when it does not answer or is no
    // folder (the dialog stays where it was).
    bool Enter(const QString& folder);

    // The folder listed, as the user reached it (its links not read).
    QString Folder() const { return folder_; }
    // The names listed, in their order.
    QStringList ListedNames() const;
    // The chosen file's path once Open took it, as the user named it; "" until then.
    QString ChosenFile() const { return chosen_; }

    void Open_Click();    // takes what the name box holds
    void Up_Click();      // the folder above
    void Home_Click();    // the home folder
    void LookIn_Return(); // the folder typed into the folder box
    void Entry_Activate(int row);

    QLineEdit* LookIn;
    QToolButton* UpButton;
    QToolButton* HomeButton;
    QListView* FileList;
    QLineEdit* FileName;
    QComboBox* FileTypes;
    QPushButton* OpenButton;
    QPushButton* CancelButton;

protected:
    void showEvent(QShowEvent* event) override;

private:
    enum class Listing { Listed, NoAnswer, NoFolder };
    Listing list(const QString& folder);
    void fill();
    // `typed` taken from the folder listed: "~" is the home folder.
    QString pathOf(const QString& typed) const;
    // Takes the file `path`, or goes to it when it is a folder.
    void take(const QString& path);
    void say(const QString& text);

    OpenFileEntries* entries_;
    int flags_;
    QString folder_;
    QString chosen_;
    QStringList typedPatterns_; // a pattern typed into the name box, in place of the type's
    QStringList untold_;        // what the start has to say once the dialog shows
};

// Shows the open-file dialog; the chosen file's path, or "" when the user cancels. It opens in
// the folder of the last choice, shared by every call (at first the home folder). Patterns match
// without case.
QString ShowOpenFileDialog(QWidget* owner, const QString& filter, const QString& title, int flags);
