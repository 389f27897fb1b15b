#include "app/file_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QIdentityProxyModel>
#include <QPixmap>
#include <iterator>

// The designed filters first; "All files" after them, for a picture of no extension or of
// another format.
QString OpenDialogFilters() {
  return QStringLiteral(
      "Image files (*.BMP *.QAV *.GIF);;"
      "Windows bitmap (*.bmp) (*.BMP);;"
      "QAV image (*.qav) (*.QAV);;"
      "Compuserve GIF image (*.gif) (*.GIF);;"
      "All files (*)");
}

namespace {

// The Save dialog's filters, in the order of TSaveFormat, with the extension each gives a name
// typed without one.
struct TSaveFilter {
  const char* filter;
  const char* extension;
};
constexpr TSaveFilter kSaveFilters[] = {
    {"Windows bitmap (*.BMP)", "bmp"},
    {"QAV compressed (*.QAV)", "qav"},
    {"PNG image (*.PNG)", "png"},
};

// The Save dialog: a name typed without an extension gets the extension of the filter chosen
// when the user accepts, before the dialog looks whether a file of that name is there to ask
// about.
class TSaveFileDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;

  TSaveFormat ChosenFormat() const {
    // With the details hidden, Qt 6.4 names the chosen filter by its description alone.
    const QString chosen = selectedNameFilter();
    for (size_t i = 0; i < std::size(kSaveFilters); ++i) {
      const QString filter = QString::fromLatin1(kSaveFilters[i].filter);
      if (chosen == filter || filter.startsWith(chosen + QStringLiteral(" (")))
        return static_cast<TSaveFormat>(i);
    }
    return TSaveFormat::WindowsBitmap;
  }

  void accept() override {
    setDefaultSuffix(QString::fromLatin1(kSaveFilters[static_cast<int>(ChosenFormat())].extension));
    QFileDialog::accept();
  }
};

}  // namespace

QString SaveDialogFilters() {
  QStringList filters;
  for (const TSaveFilter& entry : kSaveFilters)
    filters << QString::fromLatin1(entry.filter);
  return filters.join(QStringLiteral(";;"));
}

namespace {

// The file list as the dialog's folder model gives it, with one change. To line the Name
// column's caption up with the file icons, the model hands its header a new 16 x 1 image on
// every call; every paint of the header then leaves another scaled copy in Qt's pixmap cache,
// under a key nothing asks for again. Here the header is given the same blank icon each time.
class TSteadyHeaderModel : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    QVariant data = QIdentityProxyModel::headerData(section, orientation, role);
    if (role != Qt::DecorationRole || !data.canConvert<QImage>())
      return data;
    static const QIcon kBlankIcon = BlankIconLike(data.value<QImage>());
    return kBlankIcon;
  }

 private:
  static QIcon BlankIconLike(const QImage& image) {
    QPixmap blank(image.size());
    blank.fill(Qt::transparent);
    return QIcon(blank);
  }
};

// A widget dialog in `folder` (the working directory when there is none). The filters show
// their descriptions only and match names in any case, so "*.BMP" lists photo.bmp too.
void PrepareFileDialog(QFileDialog& dialog, QFileDialog::AcceptMode mode, const QString& folder,
                       const QString& filters) {
  dialog.setDirectory(folder.isEmpty() ? QDir::currentPath() : folder);
  dialog.setNameFilters(filters.split(QStringLiteral(";;")));
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setOption(QFileDialog::ReadOnly, false);
  dialog.setAcceptMode(mode);
  // AnyFile: the user may type the name of a file that does not exist; opening it then
  // reports that it cannot be opened.
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::HideNameFilterDetails, true);
  dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.setProxyModel(new TSteadyHeaderModel(&dialog));
}

std::optional<QString> ChosenFile(QFileDialog& dialog) {
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return std::nullopt;
  return QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
}

}  // namespace

std::optional<QString> TQtFileDialogs::ExecuteOpenDialog(QWidget* parent, const QString& folder) {
  QFileDialog dialog(parent);
  PrepareFileDialog(dialog, QFileDialog::AcceptOpen, folder, OpenDialogFilters());
  // The name typed is the name opened.
  dialog.setDefaultSuffix(QString());
  return ChosenFile(dialog);
}

std::optional<TSaveChoice> TQtFileDialogs::ExecuteSaveDialog(QWidget* parent,
                                                             const QString& folder) {
  TSaveFileDialog dialog(parent);
  // The dialog asks before it replaces a file, while the user can still choose another name.
  PrepareFileDialog(dialog, QFileDialog::AcceptSave, folder, SaveDialogFilters());
  std::optional<QString> chosen = ChosenFile(dialog);
  if (!chosen)
    return std::nullopt;
  // Saving into another folder makes it the working directory, as the classic save dialog
  // does; the GIF hand-over files then follow it.
  QDir::setCurrent(QFileInfo(*chosen).absolutePath());
  return TSaveChoice{*chosen, dialog.ChosenFormat()};
}
