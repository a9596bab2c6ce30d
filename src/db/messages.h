#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace vornalite::db {

// The data-access layer's own message texts. Each reaches the user through
// DbText, which lets a message catalog translate it; what the engine itself
// says is passed on as the engine words it.
enum class DbMessage {
  dmFieldNotFound,
  dmClosedDataset,
  dmEmptyDataset,
  dmMissingConnection,
  dmSelectNotHeld,
  dmTypeMismatch,
  dmNoLookupQuery,
  dmNoSuchRow,
  dmNotAnInteger,
  dmIntegerOutOfRange,
  dmNotEditing,
  dmFieldNotModifiable,
  dmValueOutOfBounds,
  dmUpdateRowGone,
  dmDeleteRowGone,
  dmTooManyColumns,
  dmNoDataSource,
  dmFileReplaced,
  dmSnapshotTooOld,
  // The frame around the reason an open failed, and the reasons that are
  // the layer's own rather than the engine's.
  dmCannotOpen,
  dmFileNotFound,
  dmIsDirectory,
  dmFileEmpty,
  dmSymbolicLinkLoop,
  dmReadOnlyPlace,
  dmConnectionClosed,
  dmNothingToCommit,
  dmNothingToRollBack,
  dmFileExists,
  dmCannotCreate,
  dmCount  // not a message: the number of them
};

// The English text of a message, as built in; "%s" marks its arguments.
std::string_view EnglishText(DbMessage message);

// The message in the user's language with args in place of its "%s"
// markers, in order. The template is translated, not the filled-in text, so
// that one catalog entry serves every query, field and file name.
std::string DbText(DbMessage message, std::initializer_list<std::string_view> args = {});

// "%s: %s" with the query's name in front, as the layer's own errors read.
std::string QueryText(std::string_view query_name, DbMessage message,
                      std::initializer_list<std::string_view> args = {});

}  // namespace vornalite::db
