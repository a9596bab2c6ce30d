/*
 * Holds the built-in English templates for the layer's messages and turns them into text for the
 * user. DbText looks up the English template, passes it through the translation catalog, and only
 * then fills its "%s" markers with the arguments. QueryText builds on DbText by putting the
 * query's name in front. Translating before formatting keeps the unfilled template as the catalog
 * key.
 */
#include "db/messages.h"

#include "core/format.h"
#include "i18n/translation.h"

namespace vornalite::db {

std::string_view EnglishText(DbMessage message) {
  switch (message) {
    case DbMessage::dmFieldNotFound:
      return "Field '%s' not found";
    case DbMessage::dmClosedDataset:
      return "Cannot perform this operation on a closed dataset";
    case DbMessage::dmEmptyDataset:
      return "Cannot perform this operation on an empty dataset";
    case DbMessage::dmMissingConnection:
      return "Missing connection";
    case DbMessage::dmSelectNotHeld:
      return "Cannot hold the rows of this select: %s";
    case DbMessage::dmTypeMismatch:
      // The three arguments come in order: the field name, the expected type name, then the actual
      // type name, as FieldTypeName gives them.
      return "Type mismatch for field '%s', expecting: %s actual: %s";
    case DbMessage::dmNoLookupQuery:
      return "No lookup query for the lookup columns";
    case DbMessage::dmNoSuchRow:
      return "Row %s does not exist";
    case DbMessage::dmNotAnInteger:
      return "'%s' is not a valid integer value for field '%s'";
    case DbMessage::dmIntegerOutOfRange:
      // The value comes first and the field name second, the reverse of dmFieldNotFound's single
      // argument.
      return "Value %s of field '%s' is out of range";
    case DbMessage::dmNotEditing:
      return "Dataset not in edit or insert mode";
    case DbMessage::dmFieldNotModifiable:
      return "Field '%s' cannot be modified";
    case DbMessage::dmValueOutOfBounds:
      // Takes four arguments: the offending value, the field, then the low and high bounds, which
      // fit the two ends of an IntRange.
      return "%s is not a valid value for field '%s'. The allowed range is %s to %s";
    case DbMessage::dmUpdateRowGone:
      return "Row cannot be located for updating. Some values may have been changed since it "
             "was last read.";
    case DbMessage::dmDeleteRowGone:
      return "Row cannot be located for deleting. Some values may have been changed since it "
             "was last read.";
    case DbMessage::dmTooManyColumns:
      // The count in this text matches the 64-bit change mask that RowStatements::UpdateSql
      // builds, with one bit per column.
      return "A query holds at most 64 columns";
    case DbMessage::dmNoDataSource:
      return "Connection string names no Data Source: '%s'";
    case DbMessage::dmFileReplaced:
      return "The database file '%s' was deleted or replaced while the program had it open. "
             "Your changes were not saved";
    case DbMessage::dmSnapshotTooOld:
      return "Another program has saved changes to the database since these edits began. Save "
             "or cancel your changes, then try again";
    case DbMessage::dmCannotOpen:
      return "Cannot open database '%s': %s";
    // These reasons carry no frame of their own; they are meant to fill the second argument of
    // dmCannotOpen, as in DbText(dmCannotOpen, {path, DbText(dmFileNotFound)}).
    case DbMessage::dmFileNotFound:
      return "file not found";
    case DbMessage::dmIsDirectory:
      return "it is a directory";
    case DbMessage::dmFileEmpty:
      return "file is empty, not a database";
    case DbMessage::dmSymbolicLinkLoop:
      return "the name leads into a loop of symbolic links";
    case DbMessage::dmReadOnlyPlace:
      return "The database file '%s' or its folder is read-only: the list is shown, but no "
             "change to it can be saved";
    case DbMessage::dmConnectionClosed:
      return "database connection is closed";
    case DbMessage::dmNothingToCommit:
      return "cannot commit - no transaction is active";
    case DbMessage::dmNothingToRollBack:
      return "cannot rollback - no transaction is active";
    case DbMessage::dmFileExists:
      return "'%s' exists already; it is left as it is";
    case DbMessage::dmCannotCreate:
      return "Cannot create '%s': %s";
    // dmCount names no message, so it falls through with any out-of-range value and yields empty
    // text.
    case DbMessage::dmCount:
      break;
  }
  return "";
}

std::string DbText(DbMessage message, std::initializer_list<std::string_view> args) {
  // For dmFieldNotFound with {"Band"}, the catalog is looked up with "Field '%s' not found", and
  // the result is "Field 'Band' not found" in English.
  return FormatMessage(i18n::TranslateResourceText(EnglishText(message)), args);
}

std::string QueryText(std::string_view query_name, DbMessage message,
                      std::initializer_list<std::string_view> args) {
  // The message is filled first; the "%s: %s" frame around it is not passed through the catalog.
  // QueryText("Transponders", dmFieldNotFound, {"Band"}) gives "Transponders: Field 'Band' not
  // found".
  const std::string text = DbText(message, args);
  return FormatMessage("%s: %s", {query_name, text});
}

}  // namespace vornalite::db
