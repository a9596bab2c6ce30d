/*
 * Fixed menu, caption, filter and button texts as UTF-8 literals, plus two builders that put a
 * folder into a template with QString::arg; the plain literals hold non-ASCII letters, so callers
 * turn them into QString with QString::fromUtf8, as the main window does with kDiscardQuestion.
 */
#pragma once

#include <QString>

namespace vornalite::app {

// The texts of the list commands and the first start, in the window's
// language.

// Asked before the pending edits are thrown away.
inline constexpr const char* kDiscardQuestion =
    "Kaydedilmemiş değişiklikler kaybolacak. Devam etmek istiyor musunuz ?";

inline constexpr const char* kNewListItem = "Yeni Liste...";
inline constexpr const char* kOpenListItem = "Liste Aç...";
inline constexpr const char* kImportItem = "İçe Aktar...";
inline constexpr const char* kExportItem = "Dışa Aktar...";

inline constexpr const char* kNewListCaption = "Yeni listenin klasörü";
inline constexpr const char* kOpenListCaption = "Liste klasörünü seçin";
inline constexpr const char* kImportCaption = "İçe aktarılacak dosyalar";
// The pattern is (*), so any file can be picked; the names in front of it only describe the kinds
// accepted.
inline constexpr const char* kImportFilter =
    "Transponder listeleri (tarama tabloları, satellites.xml, CSV) (*)";
inline constexpr const char* kReportCaption = "İçe Aktarma Raporu";
inline constexpr const char* kExportCaption = "Dışa Aktar";
// One filter for each export format, each naming its file extension.
inline constexpr const char* kExportCsvFilter = "CSV (*.csv)";
inline constexpr const char* kExportXmlFilter = "satellites.xml (*.xml)";

// The first-start offer: its caption, and one button for each way to begin, the last one putting
// the choice off.
inline constexpr const char* kFirstStartCaption = "Hoş geldiniz";
inline constexpr const char* kNewEmptyListButton = "Boş yeni liste";
inline constexpr const char* kListFromScanTablesButton =
    "Tarama tablolarından yeni liste (uyduları seçin)...";
inline constexpr const char* kOpenAnotherFolderButton = "Başka bir klasör aç...";
inline constexpr const char* kNotNowButton = "Şimdi değil";

// The folder goes in place of %1, on a line of its own between the first sentence and the
// explanation.
inline QString FirstStartText(const QString& folder) {
  return QString::fromUtf8(
             "Bu klasörde henüz kanal listesi yok:\n%1\n\n"
             "Kanal listesi, uyduları ve transponderları tutan Vornalite.mdb dosyasıdır; "
             "bulunduğu klasör pencerenin alt çubuğunda gösterilir. Nasıl başlamak "
             "istersiniz?\n\n"
             "Sonradan Dosya menüsünden yeni liste oluşturabilir (Yeni Liste...), başka bir "
             "liste açabilir (Liste Aç...), tarama tablolarından uydu ekleyebilir (İçe "
             "Aktar...) ve listeyi CSV ya da satellites.xml olarak kaydedebilirsiniz (Dışa "
             "Aktar...).")
      .arg(folder);
}

// The status bar's label; a folder C:/Lists gives "Liste klasörü: C:/Lists".
inline QString ListFolderText(const QString& folder) {
  return QString::fromUtf8("Liste klasörü: %1").arg(folder);
}

}  // namespace vornalite::app
