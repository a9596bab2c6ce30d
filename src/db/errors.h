#pragma once

#include <string>

#include "core/error.h"

namespace vornalite::db {

// A failure the data-access layer detects itself. Its message already carries
// the query's name in front ("Transponders: Field 'Band' not found").
class EDatabaseError : public Error {
 public:
  using Error::Error;
};

// A failure reported by the database engine, with the engine's own text.
// result_code is SQLite's extended result code (SQLITE_BUSY and so on), or -1
// when the engine layer itself refused the call.
class EEngineError : public Error {
 public:
  EEngineError(const std::string& message, int result_code)
      : Error(message), result_code_(result_code) {}
  int ResultCode() const { return result_code_; }

 private:
  int result_code_;
};

}  // namespace vornalite::db
