// The outgoing half of the host bridge: each call looks up one static method of the host activity.
#include "host/MVTools.h"

#include "datamanager/StoredKeys.h"
#include "engine/core/HostMethods.h"
#include "engine/core/Log.h"

const char* const MVTools::kHostClassPath = "org/sudoku/game/HostActivity";

namespace {

// The log lines of one host call: the first (or null), found, not found and done.
struct CallLines {
  const char* first;
  const char* found;
  const char* missing;
  const char* done;
};

// Looks the method up anew (the host may gain or lose it while the game runs) and calls it when it is
// there; a missing method is not an error, only a log line.
void callHost(const char* name, const char* signature, const CallLines& lines, const std::string* argument) {
  if (lines.first) eng::log("%s", lines.first);
  std::unique_ptr<eng::HostMethod> method = eng::HostMethods::find(MVTools::kHostClassPath, name, signature);
  if (method) {
    eng::log("%s", lines.found);
    if (argument) {
      method->call(*argument);
    } else {
      method->call();
    }
  } else {
    eng::log("%s", lines.missing);
  }
  eng::log("%s", lines.done);
}

const CallLines kRateLines{nullptr, "alert此函数存在", "alert此函数不存在", "alert-java函数执行完毕"};

}  // namespace

void MVTools::goEndGame() {
  callHost("exitGame", "()V",
           {"goEndGame is go", "exitGame此函数存在", "exitGame此函数不存在", "exitGame-java函数执行完毕"}, nullptr);
}

void MVTools::rateWithUrl() { callHost("rateWithTip", "()V", kRateLines, nullptr); }

void MVTools::rateWithTipad() {
  if (StoredKeys::rated().read()) {
    showInterstitial();
    return;
  }
  callHost("rateWithTip", "()V", kRateLines, nullptr);
}

void MVTools::openMarket() {
  callHost("openApplicationMarket", "()V",
           {nullptr, "openMarket此函数存在", "openMarket此函数不存在", "openMarket-java函数执行完毕"}, nullptr);
}

void MVTools::showBannerView() {
  callHost("showBannerAd", "()V",
           {"showBannerView will go", "showBannerView此函数存在", "showBannerView此函数不存在",
            "showBannerView-java函数执行完毕"},
           nullptr);
}

void MVTools::hideBannerView() {
  callHost("hideBannerAd", "()V",
           {"hideBannerView will go", "hideBannerView此函数存在", "hideBannerView此函数不存在",
            "hideBannerView-java函数执行完毕"},
           nullptr);
}

void MVTools::showInterstitial() {
  callHost("ShowInterstitial", "()V",
           {"showInterstitial will go", "showInterstitial此函数存在", "showInterstitial此函数不存在",
            "showInterstitial-java函数执行完毕"},
           nullptr);
}

void MVTools::MessageforAndorid(const std::string& message) {
  callHost("Messagedd", "(Ljava/lang/String;)V",
           {"MessageforAndorid is go", "Messagedd此函数存在", "Messagedd此函数不存在", "jni-Messagedd函数执行完毕"},
           &message);
}

void MVTools::setAdCircle(bool, eng::Point2, float) { eng::log("setAdCircle will go"); }

void MVTools::showSplash() {}

std::string MVTools::clipboardText() {
  std::unique_ptr<eng::HostMethod> method = eng::HostMethods::find(kHostClassPath, "getClipboardText", "()Ljava/lang/String;");
  if (!method) {
    eng::log("getClipboardText此函数不存在");
    return "";
  }
  return method->callForText();
}

void MVTools::setClipboardText(const std::string& text) {
  callHost("setClipboardText", "(Ljava/lang/String;)V",
           {nullptr, "setClipboardText此函数存在", "setClipboardText此函数不存在", "setClipboardText-java函数执行完毕"},
           &text);
}
