#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testenv {

// A CUPS scheduler of the test's own: configuration, spool, logs and its
// socket in a temporary folder, nothing on the network. It holds one queue
// on the cups-pdf back end, made the default printer, whose PDF files land
// in outFolder(). The test process and the CUPS tools it runs talk to this
// scheduler alone (CUPS_SERVER, CUPS_SERVERROOT). cups-pdf reads its
// settings only from /etc/cups, so the queue's settings file lies there,
// named for this run, until the object goes; so cupsd and cups-pdf need
// root, as on a CI machine.
class CupsServer
{
public:
    CupsServer();
    ~CupsServer();
    Q_DISABLE_COPY_MOVE(CupsServer)

    // False with *why when the scheduler or the queue cannot be had.
    [[nodiscard]] bool start(QString* why);
    QString queue() const { return m_queue; }
    QString outFolder() const { return m_dir.path() + QStringLiteral("/out"); }
    // The PDF files the queue has written so far, oldest first.
    QStringList pdfFiles() const;
    // cupsaccept / cupsreject: whether the queue takes new jobs.
    [[nodiscard]] bool setAccepting(bool accepting);
    // The scheduler's answer for the queue (lpstat -a).
    QString acceptState() const;

private:
    bool run(const QString& tool, const QStringList& args, QString* output = nullptr) const;

    QTemporaryDir m_dir;
    QString m_queue;
    QString m_backendSettings; // the cups-pdf settings file of the queue
    QProcess m_cupsd;
};

} // namespace testenv

// Printing tests need the CUPS scheduler; outside CI they skip when it cannot
// be started, under CI they fail.
#define MQ_REQUIRE_CUPS(server)                                                                              \
    do {                                                                                                     \
        QString why_;                                                                                        \
        if (!(server).start(&why_)) {                                                                        \
            if (testenv::ciRun())                                                                            \
                QFAIL(qPrintable(u"CUPS could not be started: "_s + why_));                                  \
            QSKIP(qPrintable(u"CUPS could not be started: "_s + why_));                                      \
        }                                                                                                    \
    } while (false)
