/*
 * Checks installQtTranslations in two cases. Given a directory with no translation files, it
 * returns false and standard buttons stay English. With Qt's installed Polish catalogue, it
 * returns true and both message-box buttons and the non-native file dialog show Polish labels.
 */
#include "shell/qttranslations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Qt's own dialogs speak Polish once its translations are loaded. The cases
// run in order: the missing file first, since an installed translation stays
// for the rest of the process.
class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    void missingTranslationsLeaveEnglish();
    void standardButtonsAndFileDialogInPolish();

private:
    // Builds a Yes/No question box that is never shown, only to read the current label of one of
    // its standard buttons.
    static QString buttonText(QMessageBox::StandardButton which)
    {
        QMessageBox box(QMessageBox::Question, u"Voltaris"_s, u"?"_s,
                        QMessageBox::Yes | QMessageBox::No);
        return box.button(which)->text();
    }
};

void TestTranslations::missingTranslationsLeaveEnglish()
{
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    // An empty directory makes the installation report failure and leaves the default English
    // texts in force.
    QVERIFY(!installQtTranslations(qApp, empty.path()));
    QCOMPARE(buttonText(QMessageBox::Yes), u"&Yes"_s);
}

void TestTranslations::standardButtonsAndFileDialogInPolish()
{
    // The case skips rather than fails when the system lacks Qt's Polish catalogue, because the
    // expectations below hold only with it.
    if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + u"/qtbase_pl.qm"_s))
        QSKIP("Qt's Polish translations are not installed (qt6-translations-l10n)");
    QVERIFY(installQtTranslations(qApp));
    QCOMPARE(buttonText(QMessageBox::Yes), u"&Tak"_s);
    QCOMPARE(buttonText(QMessageBox::No), u"&Nie"_s);

    QFileDialog dialog(nullptr, u"Zapisz dokument"_s);
    // The non-native dialog is needed so that the labels and the button box exist as Qt widgets
    // that findChild can reach by object name.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    QCOMPARE(dialog.findChild<QLabel *>(u"lookInLabel"_s)->text(), u"Szukaj w:"_s);
    QCOMPARE(dialog.findChild<QLabel *>(u"fileNameLabel"_s)->text(), u"Nazwa &pliku:"_s);
    const auto *buttons = dialog.findChild<QDialogButtonBox *>(u"buttonBox"_s);
    QCOMPARE(buttons->button(QDialogButtonBox::Save)->text(), u"&Zachowaj"_s);
}

QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
