#pragma once

#include <string>
#include <vector>

#include "db/engine.h"
#include "lists/channel_import.h"
#include "lists/list_readers.h"

namespace vornalite::lists {

// Reads every file, then stores what they hold through engine under one
// transaction level of its own: a real transaction on a connection that has
// none pending (the tool), a savepoint inside the one that holds the window's
// unsaved edits. Every file is read before anything is written, so a file
// that cannot be read or parsed throws and leaves the list as it was; so
// does a database failure.
ImportReport ImportFiles(db::Engine& engine, const std::vector<std::string>& files,
                         CsvEncoding csv_encoding = CsvEncoding::ceUtf8);

}  // namespace vornalite::lists
