#pragma once
// Run-wide game state shared by every scene, and the two advertising hooks that scripts call
// through the scene's game-state object. Nothing here is saved: it lasts one run of the app.
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

class GameManager : public rt::Component {
    RT_COMPONENT(GameManager)
public:
    // The game-state object of the current scene (empty until a scene with one is loaded).
    static inline rt::Ref<GameManager> instance;

    static inline float gameSpeed = 0.5f;  // standard tween duration, seconds
    static inline bool gamePaused = false;
    static inline bool soundState = true;
    static inline bool musicState = true;
    static inline float bgMusicVolume = 1.0f;
    static inline float soundValue = 1.0f;
    static inline float musicValue = 1.0f;
    static inline bool disableVibration = false;
    static inline int sceneCounter = 0;
    static inline int maxSceneCounter = 2;
    static inline bool showAds = false;
    static inline bool showAdsOnHome = false;
    static inline bool mobAdsInitialized = false;
    static inline bool isBannerHide = false;
    static inline int sceneToReturnTo = 0;
    // Switches that are read and never assigned.
    static inline bool showPopUp = true;  // the consent popup opens by itself on the main menu
    static inline bool forEnablingTouchControl = true;
    static inline bool anticlockwise = false;

    void Bind(rt::FieldBinder& b) override;
    void Awake() override;
    void OnDestroy() override;

    // A paced scene change: every third one arms an interstitial when the device is online.
    void ShowAdsOnScene();
    // Hook one second into a finished level's NextScene; shows nothing.
    void ShowAdOnSceneComplete();

    // Puts every static field back to its start-of-run value (tests, a fresh run).
    static void ResetState();
};

// Stored progress keys (integer values, 0 when never written).
namespace StoredKeys {
inline constexpr const char* FirstTime = "FirstTime";
inline constexpr const char* CurrentLevel = "CurrentLevel";
inline constexpr const char* LevelPlayed = "LevelPlayed";
inline constexpr const char* LevelComplete = "LevelComplete";
inline constexpr const char* LastLevelRepaired = "LastLevelRepaired";
inline constexpr const char* IsWeRated = "IsWeRated";
inline constexpr const char* Consent = "Consent";
inline constexpr const char* ConsentSet = "ConsentSet";
}  // namespace StoredKeys
