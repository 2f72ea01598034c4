#include "platform/ui/file_dialog.h"

#include "platform/ui/window_placement.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

namespace {

using namespace platform;

OpenFileResponder& responder()
{
    // The seam for tests; empty in the program.
    static OpenFileResponder current;
    return current;
}

// The toolkit's own file dialog, centred on the screen like the message boxes.
class PickerDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

protected:
    void showEvent(QShowEvent* event) override
    {
        QFileDialog::showEvent(event);
        CentreFrameOnScreen(*this);
    }
};

// "desc|pattern|desc|pattern" becomes the toolkit's "desc (pattern)" entries;
// several patterns of one entry are separated by ";" there and by blanks here.
QStringList nameFilters(const std::string& filter)
{
    const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << parts[i] + QStringLiteral(" (") + patterns.simplified() + QLatin1Char(')');
    }
    return filters;
}

} // namespace

namespace platform {

std::optional<std::string> RunOpenFileDialog(const OpenFileRequest& request)
{
    if (responder())
        return responder()(request);

    PickerDialog dialog(nullptr, QString::fromStdString(request.title), QString::fromStdString(request.initialDir));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // AnyFile: a typed name is taken even when no such file exists.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    const QStringList filters = nameFilters(request.filter);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    if (!request.fileName.empty()) {
        const QString preset = QString::fromStdString(request.fileName);
        dialog.selectFile(preset);
        // A stored path whose folder is gone: the toolkit cannot open that
        // folder and would show the path without its leading slash, which
        // Enter then takes as a name inside the start folder. The name field
        // shows it whole instead, so that Enter confirms what was stored.
        const QFileInfo presetFile(preset);
        if (presetFile.isAbsolute() && !presetFile.absoluteDir().exists())
            if (auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                edit->setText(preset);
    }

    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return std::nullopt;
    return QDir::toNativeSeparators(QFileInfo(chosen.first()).absoluteFilePath()).toStdString();
}

void SetOpenFileResponder(OpenFileResponder newResponder) { responder() = std::move(newResponder); }

} // namespace platform
