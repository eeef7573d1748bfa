// The program-wide end of an unhandled exception: an exception thrown in
// an event handler reaches LumApplication::notify, which writes the two
// lines of Error.log and shows the message; and the log's line format.
// The process end and the message box are replaced by recording hooks.
#include "platform/DataFolder.h"
#include "shell/LumApplication.h"
#include "shell/LumErrorLog.h"
#include "shell/LumFatalError.h"
#include "shell/TAA_Splash.h"
#include "support/TestSupport.h"

#include <QRegularExpression>
#include <QTest>

#include <stdexcept>

namespace {

// A widget whose handler fails the way a faulty handler would.
class FailingObject : public QObject {
public:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User)
            throw std::runtime_error("list index out of bounds (7)");
        return QObject::event(event);
    }
};

QStringList LogLines(const TempDir& home)
{
    const std::vector<uint8_t> bytes = ReadAllBytes(home.Path() / "Error.log");
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    QStringList lines = text.split(QStringLiteral("\r\n"));
    // Every line ends in CR LF, so the text ends with an empty piece.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.pop_back();
    return lines;
}

}  // namespace

class LumFatalErrorTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TempDir> home_;
    QStringList boxes_;
    int ends_ = 0;

private slots:
    void init()
    {
        home_ = std::make_unique<TempDir>();
        SetDataFolderOverride(home_->Wide() + u"/");
        boxes_.clear();
        ends_ = 0;
        LumFatalError::SetMessageBoxHook([this](const QString& text) { boxes_ << text; });
        LumFatalError::SetEndProcessHook([this] { ++ends_; });
        LumFatalError::SetReporting(true);
    }

    void cleanup()
    {
        LumFatalError::SetMessageBoxHook({});
        LumFatalError::SetEndProcessHook({});
        LumFatalError::SetReporting(false);
        SetDataFolderOverride(u"");
        home_.reset();
    }

    void exceptionInAHandlerWritesTwoLogLines()
    {
        FailingObject failing;
        failing.setObjectName(QStringLiteral("PaintBoxToolBarGauge"));
        QEvent event(QEvent::User);
        QCoreApplication::sendEvent(&failing, &event);

        const QStringList lines = LogLines(*home_);
        QCOMPARE(lines.size(), 2);
        const QRegularExpression stamp(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d "));
        QVERIFY2(stamp.match(lines[0]).hasMatch(), qPrintable(lines[0]));
        QCOMPARE(lines[0].mid(9), QStringLiteral("Internal error at - PaintBoxToolBarGauge"));
        QVERIFY2(stamp.match(lines[1]).hasMatch(), qPrintable(lines[1]));
        QCOMPARE(lines[1].mid(9), QStringLiteral("list index out of bounds (7)"));
        QCOMPARE(boxes_, QStringList{QStringLiteral("Internal error at - PaintBoxToolBarGauge\r\nlist index out of bounds (7)")});
        QCOMPARE(ends_, 1);
    }

    void withoutAnObjectTheHeaderSaysInternalError()
    {
        LumFatalError::Handle(nullptr, QString::fromUtf8("Überlauf – ÿ"));
        const QStringList lines = LogLines(*home_);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0].mid(9), QStringLiteral("Internal error"));
        // The log is UTF-8.
        QCOMPARE(lines[1].mid(9), QString::fromUtf8("Überlauf – ÿ"));
        QCOMPARE(ends_, 1);
    }

    void beforeReportingIsOnNothingIsWrittenButTheProcessEnds()
    {
        LumFatalError::SetReporting(false);
        LumFatalError::Handle(nullptr, QStringLiteral("early"));
        QVERIFY(!std::filesystem::exists(home_->Path() / "Error.log"));
        QVERIFY(boxes_.isEmpty());
        QCOMPARE(ends_, 1);
    }

    void unwritableLogStillShowsTheMessageAndEnds()
    {
        // The data folder is a file: the log cannot be created.
        WriteAllBytes(home_->Path() / "file", {});
        SetDataFolderOverride(home_->File("file") + u"/");
        LumFatalError::Handle(nullptr, QStringLiteral("disk gone"));
        QCOMPARE(boxes_.size(), 1);
        QCOMPARE(ends_, 1);
    }

    void logLineFormat()
    {
        QCOMPARE(LumErrorLog::Line(14, 3, 59, u"Internal error"), std::string("14:03:59 Internal error\r\n"));
        QCOMPARE(LumErrorLog::Line(0, 0, 0, u"\u00e9"), std::string("00:00:00 \xc3\xa9\r\n"));
        // Appending keeps what the log held.
        const std::u16string path = home_->File("log.txt");
        QVERIFY(LumErrorLog::Append(path, u"one"));
        QVERIFY(LumErrorLog::Append(path, u"two"));
        const std::vector<uint8_t> bytes = ReadAllBytes(home_->Path() / "log.txt");
        QCOMPARE(bytes.size(), size_t(2 * std::string("hh:nn:ss one\r\n").size()));
    }

    void splashBarFollowsTheCodePageScan()
    {
        const int w = TAA_Splash::BarRect().width();
        QCOMPARE(TAA_Splash::ProgressFor(16, w), 0);
        QCOMPARE(TAA_Splash::ProgressFor(65535, w), w);
        QCOMPARE(TAA_Splash::ProgressFor(16 + 65519 / 2, w), w / 2 - 1);
        TAA_Splash splash;
        splash.SetCodePage(1252);
        QCOMPARE(splash.Progress(), TAA_Splash::ProgressFor(1252, w));
    }
};

int main(int argc, char** argv)
{
    // The program's own application object, so its notify is what the
    // events pass through.
    LumApplication app(argc, argv);
    LumFatalErrorTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "LumFatalError_qtest.moc"
