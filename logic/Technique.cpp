// Names and levels of the solving techniques.
#include "logic/Technique.h"

namespace logic {

namespace {

struct Info {
  Level level;
  const char* en;
  const char* zh;
};

// One row per technique, in the order of the enum.
constexpr Info kInfo[] = {
    {kEasy, "Full house", "满格"},
    {kEasy, "Naked single", "唯余法"},
    {kEasy, "Hidden single", "排除法"},
    {kNormal, "Pointing", "宫内区块"},
    {kNormal, "Claiming", "行列区块"},
    {kNormal, "Naked pair", "显性数对"},
    {kNormal, "Hidden pair", "隐性数对"},
    {kNormal, "Naked triple", "显性三数组"},
    {kNormal, "Hidden triple", "隐性三数组"},
    {kHard, "X-Wing", "X翼"},
    {kHard, "Skyscraper", "摩天楼"},
    {kHard, "Two-string kite", "双线风筝"},
    {kHard, "XY-Wing", "XY翼"},
    {kHard, "XYZ-Wing", "XYZ翼"},
    {kHard, "W-Wing", "W翼"},
    {kHard, "Swordfish", "剑鱼"},
    {kHard, "Simple colouring", "简单染色"},
    {kHard, "Naked quad", "显性四数组"},
    {kHard, "Hidden quad", "隐性四数组"},
    {kHard, "Jellyfish", "水母"},
    {kHard, "Finned X-Wing", "鳍X翼"},
    {kHard, "Sashimi X-Wing", "退化鳍X翼"},
    {kHard, "Finned Swordfish", "鳍剑鱼"},
    {kHard, "Sashimi Swordfish", "退化鳍剑鱼"},
    {kHard, "Empty rectangle", "空矩形"},
    {kHard, "Unique rectangle type 1", "唯一矩形（类型1）"},
    {kHard, "Unique rectangle type 2", "唯一矩形（类型2）"},
    {kHard, "Unique rectangle type 4", "唯一矩形（类型4）"},
    {kHard, "BUG+1", "全双值格+1"},
    {kExpert, "X-Chain", "X链"},
    {kExpert, "XY-Chain", "XY链"},
    {kExpert, "Alternating inference chain", "交替推理链"},
    {kExpert, "ALS-XZ", "ALS-XZ"},
    {kExpert, "Grouped X-Chain", "分组X链"},
    {kExpert, "Grouped alternating inference chain", "分组交替推理链"},
    {kCrazy, "Cell forcing chain", "单元格强制链"},
    {kCrazy, "Region forcing chain", "区域强制链"},
    {kCrazy, "Contradiction forcing chain", "矛盾强制链"},
    {kCrazy, "Trial", "试数"},
};
static_assert(sizeof(kInfo) / sizeof(kInfo[0]) == kTechniqueCount, "one row per technique");

}  // namespace

Level techniqueLevel(Technique t) {
  int i = static_cast<int>(t);
  return i >= 0 && i < kTechniqueCount ? kInfo[i].level : kCrazy;
}

const char* techniqueName(Technique t) {
  int i = static_cast<int>(t);
  return i >= 0 && i < kTechniqueCount ? kInfo[i].en : "?";
}

const char* techniqueNameZh(Technique t) {
  int i = static_cast<int>(t);
  return i >= 0 && i < kTechniqueCount ? kInfo[i].zh : "?";
}

const char* levelName(int level) {
  static const char* const names[] = {"Easy", "Normal", "Hard", "Expert", "Crazy"};
  return level >= 0 && level < kLevelCount ? names[level] : "?";
}

const char* levelNameZh(int level) {
  static const char* const names[] = {"入门级", "进阶级", "困难级", "专家级", "疯狂级"};
  return level >= 0 && level < kLevelCount ? names[level] : "?";
}

}  // namespace logic
