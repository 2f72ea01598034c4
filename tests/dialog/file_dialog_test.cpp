// The real file-open dialog: its title, folder, filter and what it returns.

#include "modal_driver.h"
#include "platform/ui/file_dialog.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class FileDialogTest : public ::testing::Test {
protected:
    FileDialogTest()
    {
        for (const char* name : { "photo.bmp", "LOUD.BMP", "notes.txt" }) {
            QFile file(folder.filePath(QString::fromLatin1(name)));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }

    platform::OpenFileRequest request(std::string fileName = "") const
    {
        return { std::move(fileName), "*.BMP|*.BMP", "好きな BMP File を選択", folder.path().toStdString() };
    }

    QTemporaryDir folder;
};

// The names the dialog offers in its folder view once it offers at least
// `expected` of them (the model adds the folder's rows as its gatherer
// thread finds them); whatever it offers, should that never come.
QStringList offeredNames(QFileDialog* dialog, int expected)
{
    auto* model = dialog->findChild<QFileSystemModel*>();
    if (model == nullptr)
        return {};
    const QModelIndex root = model->index(dialog->directory().absolutePath());
    (void)QTest::qWaitFor([&] { return model->rowCount(root) >= expected; }, 10000);
    QStringList names;
    for (int row = 0; row < model->rowCount(root); ++row) {
        const QModelIndex index = model->index(row, 0, root);
        // The model keeps filtered-out files as disabled rows unless told to hide them.
        if (model->flags(index) & Qt::ItemIsEnabled)
            names << model->fileName(index);
    }
    names.sort();
    return names;
}

void typeAndAccept(QFileDialog* dialog, const QString& name)
{
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setText(name);
    QTest::keyClick(edit, Qt::Key_Return);
}

} // namespace

TEST_F(FileDialogTest, OffersMatchingFilesInAnyLetterCaseUnderTheGivenTitle)
{
    QString title;
    QString directory;
    QStringList names;
    platform::OpenFileRequest asked = request();
    WhenModalShows([&](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        directory = dialog->directory().absolutePath();
        names = offeredNames(dialog, 2);
        dialog->reject();
    });
    EXPECT_EQ(platform::RunOpenFileDialog(asked), std::nullopt);
    EXPECT_EQ(title, QStringLiteral("好きな BMP File を選択"));
    EXPECT_EQ(directory, folder.path());
    EXPECT_EQ(names, (QStringList { "LOUD.BMP", "photo.bmp" }));
}

TEST_F(FileDialogTest, ReturnsFullPathOfTypedNameEvenIfMissing)
{
    WhenModalShows([](QWidget* widget) { typeAndAccept(qobject_cast<QFileDialog*>(widget), "not-there.bmp"); });
    EXPECT_EQ(platform::RunOpenFileDialog(request()), folder.filePath("not-there.bmp").toStdString());
}

// A file that is there, and one in a folder that is gone outside the start
// folder (a stored path the dialog must not read as a name inside it).
TEST_F(FileDialogTest, PresetPathIsWhatEnterConfirms)
{
    const QTemporaryDir elsewhere;
    for (const QString& path : { folder.filePath("photo.bmp"), elsewhere.filePath("gone/sound.bmp") }) {
        const std::string preset = path.toStdString();
        WhenModalShows([](QWidget* widget) {
            auto* edit = widget->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (edit != nullptr)
                QTest::keyClick(edit, Qt::Key_Return);
        });
        EXPECT_EQ(platform::RunOpenFileDialog(request(preset)), preset);
    }
}
