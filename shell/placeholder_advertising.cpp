/*
 * Builds one canvas of hidden placeholder parts the first time a part is needed, and from then on
 * switches those parts on and off. Showing and hiding both go through Layer(), which returns the
 * existing layer or builds a new one, so no earlier call has to prepare it. Banner and native
 * calls flip a named part through SetShown. The full-screen kinds share a single card through
 * ShowCard, which writes the kind, sets the countdown and activates the card. The card then hides
 * itself on a tap or when the countdown runs out.
 */
#include "shell/placeholder_advertising.h"

#include "engine/platform/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/time/clock.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/widget.h"

using namespace rt;

namespace {

const Color kStripe{1.0f, 0.761f, 0.102f, 1};    // #FFC21A
const Color kCardBlue{0.184f, 0.435f, 0.859f, 0.96f};  // #2F6FDB
const Color kNight{0.055f, 0.086f, 0.188f, 0.94f};     // #0E1630

// Closes the full-screen card after a few real seconds (the game may be paused under it).
class PlaceholderAdCard : public Component {
    RT_COMPONENT(PlaceholderAdCard)
public:
    // ShowCard must set this before it activates the card; left at 0, the card would close on its
    // first Update.
    float secondsLeft = 0;
    void Update() override {
        secondsLeft -= Time::unscaledDeltaTime;
        if (secondsLeft <= 0) gameObject()->SetActive(false);
    }
};

// The strips and the native card pass false for catchesTouches so that they do not take touches
// meant for the game; the full-screen card and its frame pass true to keep touches from what lies
// below.
GameObject* Panel(GameObject* parent, const char* name, Vec3 at, Vec2 size, const char* anchor,
                  Color fill, bool catchesTouches) {
    GameObject* o = World::Create(name, parent);
    o->SetLocalPosition(at);
    auto* w = o->AddComponent<Widget>();
    w->size = size;
    w->anchor = anchor;
    auto* img = o->AddComponent<Image>();
    img->color = fill;
    img->raycastTarget = catchesTouches;
    return o;
}

GameObject* Label(GameObject* parent, const char* name, Vec3 at, Vec2 size, const std::string& text,
                  float fontSize, Color color) {
    GameObject* o = World::Create(name, parent);
    o->SetLocalPosition(at);
    o->AddComponent<Widget>()->size = size;
    auto* t = o->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->outlineWidth = 3;
    t->shrinkToFit = true;
    return o;
}

// A strip: yellow warning edge, blue face, the word PLACEHOLDER.
void Strip(GameObject* layer, const char* name, float y, const char* anchor, const std::string& what) {
    // The yellow panel is 16 larger than the blue face in both directions, which leaves an edge of
    // 8 on each side: (980 - 964) / 2 and (124 - 108) / 2.
    GameObject* s = Panel(layer, name, {0, y, 0}, {980, 124}, anchor, kStripe, false);
    Panel(s, "Face", {0, 0, 0}, {964, 108}, "center", kCardBlue, false);
    Label(s, "Text", {0, 0, 0}, {920, 100},
          "Advertisement placeholder: " + what + " (no network)", 36, {1, 1, 1, 1});
    s->SetActive(false);
}

GameObject* Build() {
    GameObject* layer = World::Create(PlaceholderAdvertising::kLayerName);
    auto* canvas = layer->AddComponent<Canvas>();
    canvas->order = 900;  // over the game's canvases (the fader still covers it)
    Strip(layer, "Banner", -470, "bottom", "banner");
    Strip(layer, "CustomBanner", 470, "top", "custom banner");

    GameObject* native = Panel(layer, "Native", {720, 0, 0}, {380, 300}, "right", kStripe, false);
    Panel(native, "Face", {0, 0, 0}, {364, 284}, "center", kCardBlue, false);
    Label(native, "Text", {0, 0, 0}, {330, 250}, "Advertisement placeholder: native ad", 40, {1, 1, 1, 1});
    native->SetActive(false);

    GameObject* card = Panel(layer, "Card", {0, 0, 0}, {1920, 1080}, "stretch", kNight, true);
    GameObject* frame = Panel(card, "Frame", {0, 0, 0}, {1160, 560}, "center", kStripe, true);
    Panel(frame, "Face", {0, 0, 0}, {1136, 536}, "center", kCardBlue, true);
    Label(frame, "Title", {0, 110, 0}, {1060, 150}, "Advertisement placeholder", 88, {1, 1, 1, 1});
    // Left empty here and filled in by ShowCard, which finds it by the path "Frame/Kind"; renaming
    // either object means changing that path too.
    Label(frame, "Kind", {0, -20, 0}, {1060, 90}, "", 52, {1, 1, 1, 1});
    Label(frame, "Note", {0, -150, 0}, {1060, 110},
          "No network and nothing is shown here. Tap to close, or wait a moment.", 38, {1, 0.957f, 0.839f, 1});
    GameObject* close = World::Create("Close", card);
    close->SetLocalPosition({780, 380, 0});
    close->AddComponent<Widget>()->anchor = "topRight";
    close->AddComponent<Image>()->SetSprite("common/button-cross.svg");
    auto* closeButton = close->AddComponent<Button>();
    closeButton->pressedSprite.path = "common/button-cross-pressed.svg";
    // The click handlers hold a reference, not the raw pointer, and look the card up at each tap,
    // so a card that is gone makes the tap do nothing.
    ObjectRef cardRef = card->ref();
    closeButton->AddOnClick([cardRef] {
        if (GameObject* c = cardRef.get()) c->SetActive(false);
    });
    // A tap anywhere on the card closes it too.
    auto* tapToClose = card->AddComponent<Button>();
    // Scale 1 and white keep the card looking the same while it is pressed; the button covers the
    // whole screen, so a press effect would move or tint everything.
    tapToClose->pressedScale = 1;
    tapToClose->pressedColor = {1, 1, 1, 1};
    tapToClose->AddOnClick([cardRef] {
        if (GameObject* c = cardRef.get()) c->SetActive(false);
    });
    card->AddComponent<PlaceholderAdCard>();
    card->SetActive(false);

    // Because the layer survives scene loads, a banner left showing in one scene is still there in
    // the next until it is hidden.
    World::KeepOnLoad(layer);
    return layer;
}

ObjectRef& LayerRef() {
    static ObjectRef ref;
    return ref;
}

}  // namespace

GameObject* PlaceholderAdvertising::Layer() {
    GameObject* layer = LayerRef().get();
    // Null on first use and also after the layer was destroyed; the fresh layer starts with its
    // parts hidden, whatever was showing before.
    if (!layer) {
        layer = Build();
        LayerRef() = layer->ref();
    }
    return layer;
}

void PlaceholderAdvertising::SetShown(const char* part, bool shown) {
    // The parts are built inactive, so this relies on Find returning inactive children too. A name
    // that is not found changes nothing.
    if (GameObject* o = Layer()->Find(part)) o->SetActive(shown);
}

void PlaceholderAdvertising::ShowCard(const std::string& kind) {
    GameObject* card = Layer()->Find("Card");
    if (!card) return;
    if (GameObject* k = card->Find("Frame/Kind"))
        if (Text* t = k->GetComponent<Text>()) t->text = kind;
    // Set on each showing, so a second request while the card is up replaces the kind and restarts
    // the wait: a rewarded card asked for 2 s into an interstitial stays its full 3 s.
    card->GetComponent<PlaceholderAdCard>()->secondsLeft = kCardSeconds;
    card->SetActive(true);
    Log::Info("advertising placeholder: " + kind);
}

void PlaceholderAdvertising::Initialize() {
    initialized_ = true;
    Log::Info("advertising placeholder: initialised (no network)");
}
void PlaceholderAdvertising::ShowBanner() { SetShown("Banner", true); }
void PlaceholderAdvertising::HideBanner() { SetShown("Banner", false); }
void PlaceholderAdvertising::ShowCustomBanner() { SetShown("CustomBanner", true); }
void PlaceholderAdvertising::HideCustomBanner() { SetShown("CustomBanner", false); }
void PlaceholderAdvertising::ShowInterstitial() { ShowCard("interstitial"); }
void PlaceholderAdvertising::ShowRewarded() { ShowCard("rewarded"); }
void PlaceholderAdvertising::ShowRewardedInterstitial() { ShowCard("rewarded interstitial"); }
// There is nothing to fetch, so the advertisement counts as loaded at once.
void PlaceholderAdvertising::LoadAppOpen() { appOpenLoaded_ = true; }
void PlaceholderAdvertising::ShowAppOpen() {
    if (!appOpenLoaded_) return;
    appOpenLoaded_ = false;  // one load, one showing
    ShowCard("app-open");
}
void PlaceholderAdvertising::ShowNative() { SetShown("Native", true); }
void PlaceholderAdvertising::HideNative() { SetShown("Native", false); }
