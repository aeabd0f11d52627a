// One workstation adding consignments, for the tests that run several at
// once against one database. It opens its own connection and adds one
// consignment per line "add" read from stdin, answering with a line:
//   the consignment number      added
//   refused TEXT                 not added; TEXT is the box the user saw
//   failed                       not added, with no box
//
//   hct_station CONNECTION
#include "app/Global.h"
#include "data/Connection.h"
#include "hct/fdHCTList.h"
#include "platform/Interaction.h"

#include <QCoreApplication>
#include <QDate>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

int run(const QString& connection)
{
    platform::ScriptedInteraction ui;
    ui.strict = false;
    if (!ConnectADO(connection, gCnnHolder()))
        return 2;
    SetDBType(&gCnn());
    QTextStream in(stdin);
    QTextStream out(stdout);
    QString line;
    while (in.readLineInto(&line)) {
        if (line.trimmed() != u"add")
            continue;
        ui.boxes.clear();
        HCTListRecord rec;
        rec.HCTDate = QDate::currentDate();
        rec.SendName = u"工作站"_s;
        rec.SendCount = 1;
        if (ADD_HCTList(rec, gCnn()))
            out << rec.HCTNo.toString() << Qt::endl;
        else if (!ui.boxes.isEmpty())
            out << u"refused "_s << ui.boxes.back().text << Qt::endl;
        else
            out << u"failed"_s << Qt::endl;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (app.arguments().size() != 2)
        return 2;
    const int result = run(app.arguments().at(1));
    // The connection closes while Qt Sql is still there.
    gCnnHolder().reset();
    return result;
}
