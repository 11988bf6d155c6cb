#pragma once
// The loading screen between all scenes: a truck drives in, the bar fills in about 3.3 s, an
// interstitial may be shown at half-way, and then the scene of the remembered number opens (the
// main menu instead when this build holds no scene of that number).
#include <string>
#include <vector>

#include "engine/render/draw_context.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace rt {
class Animator;
class Image;
class Text;
}

class LoadingScene : public rt::Component {
    RT_COMPONENT(LoadingScene)
public:
    // Number of the scene to open when the bar is full (kept between loading screens).
    static inline int SceneNumber = 0;
    // Remembers the number and opens the scene "LoadingScene", replacing the current one.
    static void LoadScene(int sceneNumber);
    static constexpr const char* kSceneName = "LoadingScene";
    static constexpr const char* kLogLine =
        ".....................Loading The Desired Scene..................... ";
    // Where the truck stops.
    static constexpr float kTruckStopX = 1.59f;

    rt::ObjectRef truck;           // its first child's first child carries the wheel animation
    rt::Ref<rt::Image> LoadingBar;  // an image with a fill amount
    float LoadingTime = 0.3f;      // fill per second
    bool barFilled = false;        // the bar is full and the next scene was requested
    rt::Ref<rt::Text> percentageText;
    rt::ObjectRef loadingTextObject;
    rt::ObjectRef adsTextObject;

    void Bind(rt::FieldBinder& b) override;
    void Start() override;
    void Update() override;

    // While the bar fills, the next scene's pictures are rasterised at the sizes its first frame
    // shows them, and its sounds synthesised, a few milliseconds a frame, so that its first
    // frame costs no more than another.
    // Only where frames are drawn: in a window, or headless when this is set (tests, benchmarks).
    static inline bool prepareHeadless = false;
    static constexpr double kPrepareMsPerFrame = 4;
    size_t picturesToPrepare() const { return pictures_.size(); }
    size_t picturesPrepared() const { return prepared_; }

    float fill() const { return fill_; }
    const std::string& percentage() const { return percentage_; }
    bool moveTruck() const { return moveTruck_; }

private:
    rt::Animator* WheelAnimation() const;
    void SetFill(float fill);
    void ShowPercentage();
    void OpenNextScene();
    void PrepareNextScene();

    std::vector<rt::PictureRequest> pictures_;
    size_t prepared_ = 0;
    std::vector<std::string> clips_;  // the clips the next scene can play, synthesised after its pictures
    size_t clipsReady_ = 0;
    std::vector<std::string> lines_;  // the texts it speaks, their voice lines decoded after the clips
    size_t linesReady_ = 0;
    bool moveTruck_ = false;
    rt::Vec3 truckPosition;
    float fill_ = 0;
    std::string percentage_;
};
