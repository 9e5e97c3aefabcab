// The layer that brings downloadable resources up to date over the main menu at launch.
#pragma once

#include "engine/core/Pane.h"
#include "engine/core/Ref.h"

namespace eng {
class AssetUpdater;
class SignalListener;
class TextNode;
struct UpdateEvent;
struct UpdateLimits;
}  // namespace eng

// The local manifest among the packaged resources.
extern const char* const sceneManifests;
// The download folder, relative to the writable folder.
extern const char* const storagePaths;

// Shows a progress text while the asset updater works, and releases the main menu when the update
// ends in any way (no manifest, no network, repeated failures, its deadline, success).
class AssetsManagerExLoader : public eng::Pane {
 public:
  // A new layer that has started the update; null when building fails.
  [[nodiscard]] static AssetsManagerExLoader* create();
  // Unregisters the listener and releases the updater if the layer never left the stage.
  ~AssetsManagerExLoader() override;
  // Builds the progress text and the updater and starts the update; false when the layer fails.
  bool init() override;
  // Unregisters the update listener and releases the updater.
  void onLeaveStage() override;
  // Starts the update; the argument is ignored.
  void startDownloadCallback(eng::Counted* sender);
  // Ends the update and tells the main menu.
  void onLoadEnd();
  // Handles one event of the updater.
  void onUpdateEvent(const eng::UpdateEvent& event);
  // The failures counted across every layer (the fifth in a row ends the update).
  static int failCount();
  // The limits of the updates of layers built from now on. The launch keeps the defaults of
  // eng::UpdateLimits (a 20 s deadline); tests shorten them.
  static void setUpdateLimits(const eng::UpdateLimits& limits);

  // The inner layer holding the progress text (a child); null once the update has ended.
  eng::Pane* m_pProgressLayer{};
  // The asset updater, held from the build until the layer leaves the stage.
  eng::Ref<eng::AssetUpdater> m_pAssetsManager;
  // The progress text (a child of the progress layer); null once the update has ended.
  eng::TextNode* m_pProgressLabel{};
  // The listener for the updater's events while it is registered; empty before and after. Held by
  // the layer as well as the router, so the layer can always unregister it, even after the router
  // has been cleared.
  eng::Ref<eng::SignalListener> m_pUpdateListener;

 private:
  // Unregisters and releases the update listener, if any.
  void dropListener();
};
