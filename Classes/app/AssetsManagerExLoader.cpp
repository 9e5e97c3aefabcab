// The resource update layer: runs the asset updater over the main menu, shows its progress and
// releases the menu when the update ends in any way.
#include "app/AssetsManagerExLoader.h"

#include "app/ScreenFit.h"

#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/InputRouter.h"
#include "engine/core/Log.h"
#include "engine/core/SignalListener.h"
#include "engine/core/TextNode.h"
#include "engine/update/AssetUpdater.h"
#include "menus/GameTypeSelect.h"

const char* const sceneManifests = "Manifests/update1/project.manifest";
const char* const storagePaths = "malvet/cache/";

namespace {

// Shared by every layer: failures in a row are counted across updates, and only reaching the limit
// resets the count.
int s_failCount = 0;
constexpr int kMaxRetries = 4;

eng::UpdateLimits& updateLimits() {
  static eng::UpdateLimits limits;
  return limits;
}

std::string percentText(const char* format, float percent) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, percent);
  return std::string(buffer) + "%";
}

}  // namespace

AssetsManagerExLoader* AssetsManagerExLoader::create() { return eng::makeAutoreleased<AssetsManagerExLoader>(); }

AssetsManagerExLoader::~AssetsManagerExLoader() {
  // A layer that never reached the stage never left it; its listener and manager go with it.
  dropListener();
}

void AssetsManagerExLoader::dropListener() {
  if (!m_pUpdateListener) return;
  eng::InputRouter::shared().remove(m_pUpdateListener);
  m_pUpdateListener.reset();
}

int AssetsManagerExLoader::failCount() { return s_failCount; }

void AssetsManagerExLoader::setUpdateLimits(const eng::UpdateLimits& limits) { updateLimits() = limits; }

bool AssetsManagerExLoader::init() {
  if (!eng::Pane::init()) return false;

  m_pProgressLayer = eng::Pane::create();
  addChild(m_pProgressLayer);

  // A child of the main menu, in the area the menu is laid out in.
  const eng::Extent size = ScreenFit::screenArea();
  m_pProgressLabel = eng::TextNode::createWithSystemFont("0%", "", 30);
  m_pProgressLabel->setPosition(size.width * 0.5f, size.height * 0.25f);
  m_pProgressLayer->addChild(m_pProgressLabel);
  m_pProgressLabel->setColor({0, 0, 0});

  const std::string storage = eng::Files::shared().writableFolder() + storagePaths;
  eng::log("Storage path for this test : %s", storage.c_str());
  m_pAssetsManager.reset(eng::AssetUpdater::create(sceneManifests, storage));
  m_pAssetsManager->setLimits(updateLimits());

  startDownloadCallback(nullptr);
  return true;
}

void AssetsManagerExLoader::onLeaveStage() {
  dropListener();
  m_pAssetsManager.reset();
  eng::Pane::onLeaveStage();
}

void AssetsManagerExLoader::startDownloadCallback(eng::Counted*) {
  if (!m_pAssetsManager || !m_pAssetsManager->localManifestLoaded()) {
    eng::log("Fail to update assets, step skipped.");
    onLoadEnd();
    return;
  }
  m_pUpdateListener.reset(
      eng::UpdateEventListener::create(m_pAssetsManager, [this](const eng::UpdateEvent& event) { onUpdateEvent(event); }));
  eng::InputRouter::shared().addWithPriority(m_pUpdateListener, 1);
  m_pAssetsManager->update();
}

void AssetsManagerExLoader::onUpdateEvent(const eng::UpdateEvent& event) {
  using Code = eng::UpdateEventCode;
  switch (event.code) {
    case Code::NoLocalManifest:
      eng::log("No local manifest file found, skip assets update.");
      onLoadEnd();
      break;
    case Code::ManifestDownloadFailed:
    case Code::ManifestParseFailed:
      eng::log("Fail to download manifest file, update skipped.");
      onLoadEnd();
      break;
    case Code::AlreadyUpToDate:
    case Code::UpdateFinished:
      eng::log("Update finished. %s", event.message.c_str());
      onLoadEnd();
      break;
    case Code::Progress: {
      std::string text;
      if (event.assetId == eng::AssetUpdater::kVersionFileId) {
        text = percentText("Version file: %.2f", event.percent);
      } else if (event.assetId == eng::AssetUpdater::kManifestId) {
        text = percentText("Manifest file: %.2f", event.percent);
      } else {
        text = percentText("loading %.2f....", event.percent);
        eng::log("%.2f Percent", event.percent);
      }
      if (m_pProgressLabel) m_pProgressLabel->setText(text);
      break;
    }
    case Code::AssetError:
      eng::log("Asset %s : %s", event.assetId.c_str(), event.message.c_str());
      break;
    case Code::UpdateFailed:
      eng::log("Update failed. %s", event.message.c_str());
      ++s_failCount;
      if (s_failCount > kMaxRetries) {
        eng::log("Reach maximum fail count, exit update process");
        s_failCount = 0;
        onLoadEnd();
      } else if (m_pAssetsManager && m_pAssetsManager->laterRequested()) {
        // The server asked to be left alone for a while: another try now would only be refused.
        eng::log("Update server asked to wait, exit update process");
        s_failCount = 0;
        onLoadEnd();
      } else if (m_pAssetsManager && m_pAssetsManager->deadlinePassed()) {
        // The deadline ends the update as the last failure does, so the menu is never held longer.
        eng::log("Update deadline passed, exit update process");
        s_failCount = 0;
        onLoadEnd();
      } else if (m_pAssetsManager) {
        m_pAssetsManager->retryFailed();
      }
      break;
    case Code::DecompressError:
      eng::log("%s", event.message.c_str());
      break;
    case Code::NewVersionFound:
    case Code::AssetUpdated:
      break;
  }
}

void AssetsManagerExLoader::onLoadEnd() {
  if (m_pProgressLayer) {
    removeChild(m_pProgressLayer, true);
    m_pProgressLayer = nullptr;
    m_pProgressLabel = nullptr;
  }
  if (GameTypeSelect* menu = GameTypeSelect::getInstance()) menu->upDataCallBack();
}
