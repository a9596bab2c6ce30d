// Writes the program's own channel schema as SQL to the file its argument
// names, with pages small enough that a database made from it fits the
// fuzzer's input size. The database target's seed is built from it, so the
// seed always has the tables the program creates.
#include <fstream>
#include <iostream>

#include "db/schema.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: database_seed_schema OUTPUT.sql\n";
    return 2;
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << "PRAGMA page_size = 512;\n" << vornalite::db::ChannelSchemaSql();
  out.close();
  if (!out) {
    std::cerr << "database_seed_schema: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
