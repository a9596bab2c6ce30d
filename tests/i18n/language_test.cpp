#include "i18n/language.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "catalog_fixture.h"
#include "i18n/gettext_instance.h"

namespace vornalite::i18n {
namespace {

using testing::ScopedEnv;
using testing::TempDir;

TEST(LanguageTest, AutomaticChoiceTakesLangThenTheUserLocaleThenC) {
  struct Case {
    std::map<std::string, std::string> environment;
    std::string code;
  };
  const Case cases[] = {
      {{{"LANG", "tr_TR.UTF-8"}}, "tr_TR"},
      {{{"LANG", "de"}}, "de"},
      {{{"LANG", "sr_RS.UTF-8@latin"}}, "sr_RS"},
      {{{"LANG", "C.UTF-8"}}, "C"},
      // LANG wins even over LC_ALL.
      {{{"LANG", "de_DE.UTF-8"}, {"LC_ALL", "tr_TR.UTF-8"}}, "de_DE"},
      // LANG empty: the user locale's language and country.
      {{{"LANG", ""}, {"LC_ALL", "tr_TR.UTF-8"}}, "tr_TR"},
      {{{"LC_MESSAGES", "tr_TR@euro"}}, "tr_TR"},
      {{{"LC_ALL", ""}, {"LC_MESSAGES", "tr_TR"}}, "tr_TR"},
      // A set LC_ALL decides before LC_MESSAGES, even when it names no
      // language: the messages then stay English.
      {{{"LC_ALL", "C.UTF-8"}, {"LC_MESSAGES", "tr_TR.ISO-8859-9"}}, "C"},
      {{{"LC_ALL", "C"}, {"LC_MESSAGES", "tr_TR.UTF-8"}}, "C"},
      {{{"LC_ALL", "POSIX"}, {"LC_MESSAGES", "tr_TR.UTF-8"}}, "C"},
      {{{"LC_MESSAGES", "C.UTF-8"}}, "C"},
      // No language and country pair anywhere.
      {{{"LC_ALL", "turkish"}, {"LC_MESSAGES", "tr"}}, "C"},
      {{{"LC_ALL", "tr_TRK"}}, "C"},
      {{}, "C"},
  };
  for (const Case& c : cases) {
    const auto lookup = [&](const char* name) {
      const auto it = c.environment.find(name);
      return it == c.environment.end() ? std::string() : it->second;
    };
    EXPECT_EQ(AutomaticLanguageCode(lookup), c.code) << ::testing::PrintToString(c.environment);
  }
}

TEST(LanguageTest, InstanceTakesTheLanguageFromTheProcessEnvironment) {
  const TempDir dir;
  {
    const ScopedEnv lang("LANG", "tr_TR.UTF-8");
    EXPECT_EQ(TGnuGettextInstance(dir.path()).LanguageCode(), "tr_TR");
  }
  {
    // A Turkish user locale with LANG empty.
    const ScopedEnv lang("LANG", "");
    const ScopedEnv all("LC_ALL", "tr_TR.UTF-8");
    EXPECT_EQ(TGnuGettextInstance(dir.path()).LanguageCode(), "tr_TR");
  }
}

}  // namespace
}  // namespace vornalite::i18n
