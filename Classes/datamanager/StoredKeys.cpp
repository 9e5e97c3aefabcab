// The key texts of every stored value, and the typed reads and writes that go to the settings store.
#include "datamanager/StoredKeys.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/SettingsStore.h"

namespace {

// Key texts are short; 128 bytes leaves room for any record number and level name.
constexpr std::size_t kKeyBuffer = 128;

std::string format(const char* pattern, int n) {
  char buffer[kKeyBuffer];
  std::snprintf(buffer, sizeof buffer, pattern, n);
  return buffer;
}

std::string format(const char* pattern, int a, int b) {
  char buffer[kKeyBuffer];
  std::snprintf(buffer, sizeof buffer, pattern, a, b);
  return buffer;
}

std::string format(const char* pattern, const std::string& s) {
  char buffer[kKeyBuffer];
  std::snprintf(buffer, sizeof buffer, pattern, s.c_str());
  return buffer;
}

// The longest texts the formats allow: a date "%d/%d/%d" and a time of day "%d:%d" of ints (sign
// and ten digits each), and a line of nine numbers -1..9 joined by commas.
constexpr std::size_t kDateLength = 3 * 11 + 2;
constexpr std::size_t kHourLength = 2 * 11 + 1;
constexpr std::size_t kLineLength = 9 * 2 + 8;
// A puzzle of one's own: its givens as one line of 81.
constexpr std::size_t kGivensLength = 81;
// What hints showed: at most the 729 candidates of a board, three digits each, a comma between.
constexpr std::size_t kHintKnownLength = 729 * 4 - 1;

// The keys that say which records of a list exist and what they hold: its counter, and each
// record's level and puzzle id.
constexpr const char* kSavedGameCount = "SD_malvet_game_count";
constexpr const char* kSavedGameDif = "%d_SD_malvet_game_dif";
constexpr const char* kSavedGameId = "%d_SD_malvet_game_id";
constexpr const char* kPassCount = "SD_malvet_pass_count";
constexpr const char* kPassDif = "%d_SD_malvet_pass_dif";
constexpr const char* kPassId = "%d_SD_malvet_pass_id";

// True when name is the format's text for some record number (a "%d" at the front).
bool isRecordKey(const std::string& name, const char* pattern) {
  const std::string tail = std::string(pattern).substr(2);
  if (name.size() <= tail.size() || name.compare(name.size() - tail.size(), tail.size(), tail) != 0) return false;
  std::size_t digits = name.size() - tail.size();
  std::size_t i = name[0] == '-' ? 1 : 0;
  if (i >= digits) return false;
  for (; i < digits; ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
  }
  return true;
}

// The level names are put behind the prefix through their own formats, so each level's key text
// comes from one place.
const char* const kPoolFormats[5] = {"%sEasy", "%sNormal", "%sHard", "%sExpert", "%sCrazy"};
const char* const kPoolPrefix = "SD_Game_";

}  // namespace

std::int32_t IntKey::read() const { return eng::SettingsStore::shared().getInt(name); }
void IntKey::write(std::int32_t value) const { eng::SettingsStore::shared().setInt(name, value); }
void IntKey::erase() const { eng::SettingsStore::shared().remove(name); }

std::string StringKey::read() const {
  std::string text = eng::SettingsStore::shared().getString(name);
  if (text.size() <= maxLength) return text;
  // A text no save writes (a damaged or edited store) would cost every screen that shows it.
  eng::log("StoredKeys: %s holds %zu bytes, more than its format allows (%zu); read as empty", name.c_str(),
           text.size(), maxLength);
  return "";
}
void StringKey::write(const std::string& value) const { eng::SettingsStore::shared().setString(name, value); }
void StringKey::erase() const { eng::SettingsStore::shared().remove(name); }

bool BoolKey::read() const { return eng::SettingsStore::shared().getBool(name); }
void BoolKey::write(bool value) const { eng::SettingsStore::shared().setBool(name, value); }
void BoolKey::erase() const { eng::SettingsStore::shared().remove(name); }

float FloatKey::read() const { return eng::SettingsStore::shared().getFloat(name); }
void FloatKey::write(float value) const { eng::SettingsStore::shared().setFloat(name, value); }
void FloatKey::erase() const { eng::SettingsStore::shared().remove(name); }

IntKey StoredKeys::savedGameCount() { return {kSavedGameCount}; }
IntKey StoredKeys::savedGameDif(int k) { return {format(kSavedGameDif, k)}; }
IntKey StoredKeys::savedGameId(int k) { return {format(kSavedGameId, k)}; }
StringKey StoredKeys::savedGameDate(int k) { return {format("%d_SD_malvet_save_time", k), kDateLength}; }
StringKey StoredKeys::savedGameHour(int k) { return {format("%d_SD_malvet_save_hour", k), kHourLength}; }
IntKey StoredKeys::savedGameUsedTime(int k) { return {format("%d_SD_malvet_used_time", k)}; }
IntKey StoredKeys::savedGameProgress(int k) { return {format("%d_SD_malvet_write_count", k)}; }
StringKey StoredKeys::savedGameRow(int k, int line) {
  return {format("%d_SD_malvet_write_row_%d", k, line), kLineLength};
}
StringKey StoredKeys::savedGameGivens(int k) { return {format("%d_SD_malvet_game_givens", k), kGivensLength}; }
StringKey StoredKeys::savedGameHintKnown(int k) { return {format("%d_SD_malvet_hint_known", k), kHintKnownLength}; }

IntKey StoredKeys::passCount() { return {kPassCount}; }
IntKey StoredKeys::passDif(int k) { return {format(kPassDif, k)}; }
IntKey StoredKeys::passId(int k) { return {format(kPassId, k)}; }
StringKey StoredKeys::passDate(int k) { return {format("%d_SD_malvet_pass_time", k), kDateLength}; }
StringKey StoredKeys::passHour(int k) { return {format("%d_SD_malvet_pass_hour", k), kHourLength}; }
IntKey StoredKeys::passUsedTime(int k) { return {format("%d_SD_malvet_use_for_pass_time", k)}; }
StringKey StoredKeys::passGivens(int k) { return {format("%d_SD_malvet_pass_givens", k), kGivensLength}; }

bool StoredKeys::indexesSavedGames(const std::string& name) {
  return name == kSavedGameCount || isRecordKey(name, kSavedGameDif) || isRecordKey(name, kSavedGameId);
}

bool StoredKeys::indexesPasses(const std::string& name) {
  return name == kPassCount || isRecordKey(name, kPassDif) || isRecordKey(name, kPassId);
}

std::string StoredKeys::poolName(int level) {
  // A level outside 0..4 has no pool; it gets a key of its own that no real level uses rather than
  // an out-of-range read.
  if (level < 0 || level > 4) {
    eng::log("no pool for level %d", level);
    return std::string(kPoolPrefix) + "Level" + std::to_string(level);
  }
  return format(kPoolFormats[level], kPoolPrefix);
}
StringKey StoredKeys::pool(int level) { return {poolName(level)}; }
StringKey StoredKeys::unsolved(int level) { return {format("%s_no_pass", poolName(level))}; }
IntKey StoredKeys::poolPassCount(int level) { return {format("%s_pass_count", poolName(level))}; }
IntKey StoredKeys::poolPassPercent(int level) { return {format("%s_pass_int_percent", poolName(level))}; }
BoolKey StoredKeys::poolMade(int level) { return {format("mv_sd_dif%d_creae", level)}; }
IntKey StoredKeys::poolRowCount(int level) { return {format("mv_sd_dif%d_count", level)}; }

BoolKey StoredKeys::keptGame() { return {"SD_kept_game"}; }
IntKey StoredKeys::keptGameDif() { return {"SD_kept_game_dif"}; }
IntKey StoredKeys::keptGameId() { return {"SD_kept_game_id"}; }
StringKey StoredKeys::keptGameGivens() { return {"SD_kept_game_givens"}; }
IntKey StoredKeys::keptGameUsedTime() { return {"SD_kept_game_used_time"}; }
StringKey StoredKeys::keptGameRow(int line) { return {format("SD_kept_game_row_%d", line)}; }
StringKey StoredKeys::keptGameMarks() { return {"SD_kept_game_marks"}; }
StringKey StoredKeys::keptGameSteps() { return {"SD_kept_game_steps"}; }
IntKey StoredKeys::keptGameStepIndex() { return {"SD_kept_game_step_index"}; }
StringKey StoredKeys::keptGameHintKnown() { return {"SD_kept_game_hint_known"}; }

FloatKey StoredKeys::effectVolume() { return {"mv_sd_effect_hwn"}; }
BoolKey StoredKeys::isNews() { return {"IsNews"}; }
BoolKey StoredKeys::databaseInstalled() { return {"v01"}; }
BoolKey StoredKeys::rated() { return {"mv_kbt_rate"}; }
IntKey StoredKeys::dialogId() { return {"witchMessage"}; }
