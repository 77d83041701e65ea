#include "panefixture.h"

#include "dao/dao.h"
#include "grid/vbalimagelist.h"
#include "tracklistpane.h"

#include <QLabel>
#include <QWidget>

namespace trackfixture {

void BuildPane(TrackListPane& pane, QWidget& window, const QString& path) {
    pane.CreateTreeControls(&window);
    pane.CreateGrid(&window);
    pane.CreateSearchControls(&window);
    pane.CreateViewControls(&window);
    pane.CreateHistoryList(&window);
    TrackListPanels panels;
    for (QLabel** label : {&panels.Image1, &panels.Image3, &panels.Image5, &panels.Label1[0],
                           &panels.Label1[1], &panels.lbWait})
        *label = new QLabel(&window);
    panels.Picture2 = new QWidget(&window);
    panels.Picture4 = new QWidget(&window);
    pane.Connect(panels, vbalImageList());
    for (dao::DataControl* data : DataControls(pane))
        data->SetDatabaseName(path);
    pane.Data18().SetRecordSource(QStringLiteral("SELECT * FROM [MediaFiles]"));
    pane.Data18().Refresh();
    pane.BuildFieldTable();
    pane.setGRID();
}

QList<dao::DataControl*> DataControls(TrackListPane& pane) {
    return {&pane.Data11(), &pane.Data12(), &pane.Data18(), &pane.Data200()};
}

} // namespace trackfixture
