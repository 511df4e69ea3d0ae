// How the avatar sits, lies, stands up and runs in the demo home, with a
// whole client in a window on SDL's offscreen driver and the mouse and keys
// pushed into its own event queue: seated on the chair or the sofa it faces
// out of the seat (its face shows from the front, its hair from behind),
// a click anywhere on the bed lays it down face up, a floor click stands it
// up beside the seat and it stops at the point, and the camera sees its
// back while it runs. The frames are written next to the build as
// home-pose-*.png.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "client/home/home_messages.h"
#include "client/scene/home_scene_adapter.h"
#include "client/scene/rv_scene.h"
#include "engine/math/matrix.h"
#include "tests/client/e2e/e2e_client.h"
#include "tests/client/e2e/e2e_home.h"
#include "tests/client/e2e/e2e_input.h"
#include "tests/client/e2e/e2e_standins.h"
#include "tests/support/sdl_user.h"

namespace {

namespace gfx = platform::gfx;
using e2e::Client;
using namespace e2e::input;
using e2e::home::PlaceCamera;
using VL3D::Vector3;
using VL3D::Game::CRVHomeObject;
using VL3D::Game::CRVPlayer;
namespace Home = VL3D::Game::Home;

using HomePoseEndToEnd = e2e::StandInsFixture;

const char* const kBed = "\xb4\xb2";

// Points on the avatar's head in its own space (it faces -z): the middle of
// the face between the eyes and the mouth, and the middle of the back of
// the head; the head is bone 2.
constexpr Vector3 kFace{0.0f, 160.0f, -12.6f};
constexpr Vector3 kBackOfHead{0.0f, 160.0f, 12.1f};
constexpr int32_t kHeadBone = 2;

CRVPlayer* LocalPlayer(Client& client) {
  auto* avatar = static_cast<VL3D::Game::CRVHomeAvatar*>(client.Game().HomeController().LocalAvatar());
  return avatar != nullptr ? &avatar->Player() : nullptr;
}

CRVHomeObject* Piece(Client& client, const std::string& name) {
  for (const auto& piece : client.Game().Scene().HomeObjects())
    if (piece->Property() == name) return piece.get();
  return nullptr;
}

void Frames(Client& client, int count) {
  for (int i = 0; i < count; ++i) client.OnGameThread([](gfx::IDevice*) {});
}

// In the home, the side panels put away (so every click reaches the home),
// the avatar standing on the floor and the furniture built.
testing::AssertionResult AtHome(Client& client, CRVPlayer*& player) {
  if (testing::AssertionResult entered = EnterOwnHome(client); !entered) return entered;
  if (client.Lua("RVMain_ChatFrame:SetVisible(false); RVMain_FriendFrame:SetVisible(false); "
                 "return RVMain_ChatFrame:GetVisible() or RVMain_FriendFrame:GetVisible()") != "false")
    return testing::AssertionFailure() << "the side panels stay";
  const bool ready = FramesUntil(client, [&] {
    player = LocalPlayer(client);
    for (const char* name : {"chair", "sofa", kBed}) {
      const CRVHomeObject* piece = Piece(client, name);
      if (piece == nullptr || !piece->IsReady()) return false;
    }
    return player != nullptr && player->IsReady() && player->LastCharacterState() == 0 &&
           player->Position().y < 10.0f;
  });
  return ready ? testing::AssertionSuccess() : testing::AssertionFailure() << "no avatar on the floor";
}

// A point of the avatar's head in the world, as it is drawn now.
Vector3 OnHead(const CRVPlayer& player, const Vector3& local) {
  const VL3D::Matrix* bone = player.GetBoneMatrix(kHeadBone);
  return bone != nullptr ? VL3D::Vec3TransformCoord(local, *bone) : Vector3{};
}

// A point of the avatar's model (standing, in its own space) where the
// named bone has it now; false when the model has no such bone.
bool OnBone(const CRVPlayer& player, const char* name, const Vector3& local, Vector3& world) {
  if (player.Resource() == nullptr) return false;
  for (const auto& bone : player.Resource()->Records().bones) {
    if (bone.node.name != name) continue;
    const VL3D::Matrix* matrix = player.GetBoneMatrix(bone.node.objectId);
    if (matrix == nullptr) return false;
    world = VL3D::Vec3TransformCoord(local, *matrix);
    return true;
  }
  return false;
}

// A world point in a piece's own space.
Vector3 InPiece(const CRVHomeObject& piece, const Vector3& world) {
  VL3D::Matrix toPiece;
  VL3D::MatrixInverse(toPiece, piece.World());
  return VL3D::Vec3TransformCoord(world, toPiece);
}

// A movement frame the server received: its code (start bit apart) and the
// position it reports.
struct MoveFrame {
  uint32_t code = 0;
  bool start = false;
  Vector3 position;
};

template <typename Packets>
std::vector<MoveFrame> MoveFrames(const Packets& packets) {
  std::vector<MoveFrame> frames;
  for (const auto& packet : packets) {
    if (packet.size() < 28) continue;
    MoveFrame frame;
    std::memcpy(&frame.code, packet.data() + 12, 4);
    frame.start = (frame.code & 0x80000000u) != 0;
    frame.code &= ~0x80000000u;
    float position[3];
    std::memcpy(position, packet.data() + 16, sizeof position);
    frame.position = {position[0], position[1], position[2]};
    frames.push_back(frame);
  }
  return frames;
}

constexpr uint32_t kRunCode = 11;

struct Seen {
  double red = 0, green = 0, blue = 0;
  bool Skin() const { return red > 110 && red > blue + 35 && green > blue + 10; }
  bool Hair() const { return red + green + blue < 200; }
};

std::ostream& operator<<(std::ostream& out, const Seen& s) {
  return out << "(" << s.red << ", " << s.green << ", " << s.blue << ")";
}

// The mean colour of the 5 x 5 pixels where the world point shows.
Seen Colour(Client& client, const gfx::Image& image, const Vector3& world) {
  SDL_Point at{};
  client.OnGameThread([&](gfx::IDevice*) { at = OnScreen(client, world); });
  Seen seen;
  int count = 0;
  for (int y = at.y - 2; y <= at.y + 2; ++y) {
    for (int x = at.x - 2; x <= at.x + 2; ++x) {
      if (x < 0 || y < 0 || x >= int(image.width) || y >= int(image.height)) continue;
      const gfx::Color c = image.At(uint32_t(x), uint32_t(y));
      seen.red += (c >> 16) & 0xFF, seen.green += (c >> 8) & 0xFF, seen.blue += c & 0xFF;
      ++count;
    }
  }
  if (count > 0) seen.red /= count, seen.green /= count, seen.blue /= count;
  return seen;
}

// The mouse moves onto the point and stays until the scene has picked the
// piece with one of its seats, then clicks.
testing::AssertionResult ClickPiece(Client& client, const CRVHomeObject* piece, const Vector3& world) {
  SDL_Point at{};
  client.OnGameThread([&](gfx::IDevice*) { at = OnScreen(client, world); });
  if (!Inside(client, at)) return testing::AssertionFailure() << "off the window: " << at.x << "," << at.y;
  PushMouse(client, SDL_MOUSEMOTION, at);
  if (!FramesUntil(client, [&] {
        const auto& pick = client.Game().Scene().CurrentPick();
        return pick.object == piece && pick.part != VL3D::Game::kNoPart;
      }))
    return testing::AssertionFailure() << "the piece under " << at.x << "," << at.y << " shows no seat";
  Click(client, at);
  return testing::AssertionSuccess();
}

// A point of a piece, given in the piece's own space.
Vector3 OnPiece(const CRVHomeObject& piece, const Vector3& local) {
  return VL3D::Vec3TransformCoord(local, piece.World());
}

struct Box {
  Vector3 lo, hi;
  bool Holds(const Vector3& p) const {
    return p.x > lo.x && p.x < hi.x && p.y > lo.y && p.y < hi.y && p.z > lo.z && p.z < hi.z;
  }
};

struct Seat {
  const char* piece;
  Vector3 clicked;  // where on the piece, in its own space
  const char* shot;
  std::vector<Box> solid;  // the piece's back and armrests, in its own space
};

// The corners of the forearms, in the standing model's space, by bone.
std::vector<std::pair<const char*, Vector3>> ForearmCorners() {
  std::vector<std::pair<const char*, Vector3>> corners;
  for (const float x : {20.0f, 32.0f})
    for (const float y : {90.0f, 115.0f})
      for (const float z : {-5.0f, 5.0f}) {
        corners.push_back({"ArmLeft", {x, y, z}});
        corners.push_back({"ArmRight", {-x, y, z}});
      }
  return corners;
}

// Clicked on the chair's back or on the sofa's right-hand cushion, the
// avatar sits with its back to the backrest: seen from in front of the seat
// the face shows, seen from behind and above, the back of the head.
TEST_F(HomePoseEndToEnd, SittingOnTheChairOrTheSofaFacesOutOfTheSeat) {
  const Seat seats[] = {
      {"chair", {0.0f, 85.0f, 22.0f}, "chair", {{{-25, 45, 20}, {25, 100, 25}}}},
      {"sofa",
       {40.0f, 42.0f, -10.0f},
       "sofa",
       {{{-80, 40, 20}, {80, 90, 35}}, {{-80, 40, -35}, {-65, 60, 20}}, {{65, 40, -35}, {80, 60, 20}}}},
  };
  Client demo(root_, "demo", "secret", true);
  ASSERT_TRUE(demo.Started());
  CRVPlayer* player = nullptr;
  ASSERT_TRUE(AtHome(demo, player));
  for (const Seat& seat : seats) {
    SCOPED_TRACE(seat.piece);
    CRVHomeObject* piece = nullptr;
    Vector3 clicked;
    demo.OnGameThread([&](gfx::IDevice*) {
      piece = Piece(demo, seat.piece);
      clicked = OnPiece(*piece, seat.clicked);
    });
    PlaceCamera(demo, {0.0f, 0.0f, 1.0f}, {0.0f, 150.0f, -550.0f});
    ASSERT_TRUE(ClickPiece(demo, piece, clicked));
    ASSERT_TRUE(
        FramesUntil(demo, [&] { return player->Seated() && player->SeatObject() == piece->Value(); }));
    Frames(demo, 30);

    // The piece's forward axis points into its backrest: the avatar faces
    // the other way.
    Vector3 facing, backrest;
    demo.OnGameThread([&](gfx::IDevice*) {
      facing = player->Facing();
      backrest = VL3D::Vec3Normalize(VL3D::Vec3TransformNormal({0, 0, 1}, piece->World()));
    });
    EXPECT_LT(VL3D::Vec3Dot(facing, backrest), -0.99f);

    // The knees bend: each sole rests on the floor in front of the seat.
    // The forearms stay out of the back and the armrests.
    demo.OnGameThread([&](gfx::IDevice*) {
      const float front = piece->Resource()->Records().info.minimum.z;
      for (const auto& [shin, sole] :
           {std::pair{"ShinLeft", Vector3{10, 0, 0}}, {"ShinRight", {-10, 0, 0}}}) {
        Vector3 world;
        ASSERT_TRUE(OnBone(*player, shin, sole, world)) << shin;
        const Vector3 local = InPiece(*piece, world);
        EXPECT_LT(local.z, front) << shin << ": the sole is not in front of the seat";
        EXPECT_NEAR(local.y, 4.0f, 7.0f) << shin << ": the sole is not on the floor";
      }
      for (const auto& [arm, corner] : ForearmCorners()) {
        Vector3 world;
        ASSERT_TRUE(OnBone(*player, arm, corner, world)) << arm;
        const Vector3 local = InPiece(*piece, world);
        for (const Box& box : seat.solid)
          EXPECT_FALSE(box.Holds(local))
              << arm << " in the piece at " << local.x << ", " << local.y << ", " << local.z;
      }
    });

    PlaceCamera(demo, facing * -1.0f, {0.0f, 100.0f, -170.0f});
    gfx::Image front = ReadFrame(demo, (std::string("home-pose-") + seat.shot + "-front.png").c_str());
    Vector3 face, back;
    demo.OnGameThread([&](gfx::IDevice*) {
      face = OnHead(*player, kFace);
      back = OnHead(*player, kBackOfHead);
    });
    const Seen faceSeen = Colour(demo, front, face);
    EXPECT_TRUE(faceSeen.Skin()) << "the face from the front: " << faceSeen;

    // From behind the backrest, high enough to see over it and the wall.
    PlaceCamera(demo, facing, {0.0f, 330.0f, -60.0f});
    gfx::Image behind = ReadFrame(demo, (std::string("home-pose-") + seat.shot + "-behind.png").c_str());
    const Seen backSeen = Colour(demo, behind, back);
    EXPECT_TRUE(backSeen.Hair()) << "the back of the head from behind: " << backSeen;
  }
}

// A click on the bed near its foot, far from its lying point, lays the
// avatar down: the server hears "lie" on the bed, and the avatar lies on
// the mattress face up, its head toward the head board.
TEST_F(HomePoseEndToEnd, AClickAnywhereOnTheBedLiesDownFaceUp) {
  Client demo(root_, "demo", "secret", true);
  ASSERT_TRUE(demo.Started());
  CRVPlayer* player = nullptr;
  ASSERT_TRUE(AtHome(demo, player));
  CRVHomeObject* bed = nullptr;
  Vector3 foot, headBoard;
  demo.OnGameThread([&](gfx::IDevice*) {
    bed = Piece(demo, kBed);
    foot = OnPiece(*bed, {20.0f, 40.0f, 80.0f});
    headBoard = OnPiece(*bed, {0.0f, 60.0f, -95.0f});
  });
  ASSERT_TRUE(ClickPiece(demo, bed, foot));
  ASSERT_TRUE(FramesUntil(demo, [&] { return !server_.server.Received(Home::kSitOrLie).empty(); }));
  const auto request = server_.server.Received(Home::kSitOrLie).front();
  ASSERT_GE(request.size(), 20u);
  uint32_t state = 0, value = 0;
  std::memcpy(&state, request.data() + 8, 4);
  std::memcpy(&value, request.data() + 12, 4);
  EXPECT_EQ(state, Home::kLie);
  EXPECT_EQ(value, bed->Value());
  ASSERT_TRUE(FramesUntil(demo, [&] { return player->Seated() && player->SeatObject() == bed->Value(); }));
  Frames(demo, 60);

  Vector3 face, back, chin;
  demo.OnGameThread([&](gfx::IDevice*) {
    face = OnHead(*player, kFace);
    back = OnHead(*player, kBackOfHead);
    chin = OnHead(*player, {0.0f, 150.0f, 0.0f});
  });
  EXPECT_GT(face.y, back.y + 20.0f);  // face up
  EXPECT_GT(chin.y, 45.0f);           // on the mattress (its top is at 40), not in it
  EXPECT_LT(std::hypot(chin.x - headBoard.x, chin.z - headBoard.z), 60.0f);
  // The head is on the pillow, a little clear of the head board (z -90).
  const Box board{{-50, 40, -100}, {50, 80, -85}};
  demo.OnGameThread([&](gfx::IDevice*) {
    for (const float x : {-12.5f, 12.5f})
      for (const float y : {150.0f, 176.0f})
        for (const float z : {-12.5f, 12.5f}) {
          const Vector3 local = InPiece(*bed, OnHead(*player, {x, y, z}));
          EXPECT_FALSE(board.Holds(local))
              << "the head in the head board at " << local.x << ", " << local.y << ", " << local.z;
        }
  });
  PlaceCamera(demo, {0.0f, 0.0f, 1.0f}, {0.0f, 260.0f, -330.0f});
  const gfx::Image image = ReadFrame(demo, "home-pose-bed.png");
  EXPECT_TRUE(Colour(demo, image, face).Skin()) << "the face seen from above: " << Colour(demo, image, face);
}

// Seated on the chair, a click on the open floor stands the avatar up where
// it sits: the run it reports starts beside the chair (not where it stood
// before it sat), and it stops at the point.
TEST_F(HomePoseEndToEnd, StandingUpByAFloorClickStartsAtTheSeatAndStopsAtThePoint) {
  Client demo(root_, "demo", "secret", true);
  ASSERT_TRUE(demo.Started());
  CRVPlayer* player = nullptr;
  ASSERT_TRUE(AtHome(demo, player));
  CRVHomeObject* chair = nullptr;
  Vector3 seatPoint, stoodAt;
  demo.OnGameThread([&](gfx::IDevice*) {
    chair = Piece(demo, "chair");
    seatPoint = OnPiece(*chair, {0.0f, 45.0f, 0.0f});
    stoodAt = player->Position();
  });
  ASSERT_TRUE(ClickPiece(demo, chair, seatPoint));
  ASSERT_TRUE(FramesUntil(demo, [&] { return player->Seated(); }));
  Frames(demo, 30);
  Vector3 seated;
  demo.OnGameThread([&](gfx::IDevice*) { seated = player->Position(); });
  ASSERT_GT(std::hypot(seated.x - stoodAt.x, seated.z - stoodAt.z), 100.0f);  // it came from afar

  // The open floor in the middle of the home, clear of the bed.
  const Vector3 target{20.0f, seated.y, -20.0f};
  SDL_Point floor{};
  demo.OnGameThread([&](gfx::IDevice*) { floor = OnScreen(demo, target); });
  ASSERT_TRUE(Inside(demo, floor));
  PushMouse(demo, SDL_MOUSEMOTION, floor);
  Frames(demo, 3);
  Click(demo, floor);
  ASSERT_TRUE(FramesUntil(demo, [&] { return !server_.server.Received(Home::kMove).empty(); }));
  const auto start = server_.server.Received(Home::kMove).front();
  ASSERT_GE(start.size(), 28u);
  float reported[3];
  std::memcpy(reported, start.data() + 16, sizeof reported);
  EXPECT_LT(std::hypot(reported[0] - seated.x, reported[2] - seated.z), 70.0f)
      << "the run starts at " << reported[0] << ", " << reported[2];

  // It runs from beside the chair to the point, and stops there.
  float farthest = 0.0f;
  ASSERT_TRUE(FramesUntil(
      demo,
      [&] {
        const Vector3 at = player->Position();
        farthest = std::fmax(farthest, std::hypot(at.x - target.x, at.z - target.z));
        return !player->Seated() && player->Movement() == 0;
      },
      600));
  Vector3 stopped;
  demo.OnGameThread([&](gfx::IDevice*) { stopped = player->Position(); });
  EXPECT_LT(std::hypot(stopped.x - target.x, stopped.z - target.z), 30.0f);
  EXPECT_LT(farthest, std::hypot(seated.x - target.x, seated.z - target.z) + 70.0f);
  Frames(demo, 30);
  Vector3 later;
  demo.OnGameThread([&](gfx::IDevice*) { later = player->Position(); });
  EXPECT_LT(std::hypot(later.x - stopped.x, later.z - stopped.z), 2.0f);
  EXPECT_EQ(player->Movement(), 0);
}

// W runs the avatar forward; the camera behind it sees the back of its
// head, never its face, while the avatar runs away from it.
TEST_F(HomePoseEndToEnd, TheCameraIsBehindTheRunningAvatar) {
  Client demo(root_, "demo", "secret", true);
  ASSERT_TRUE(demo.Started());
  CRVPlayer* player = nullptr;
  ASSERT_TRUE(AtHome(demo, player));
  Vector3 before;
  demo.OnGameThread([&](gfx::IDevice*) { before = player->Position(); });
  orv::test::SdlUser hands(orv::test::SdlUser::Queue(), SDL_GetWindowID(demo.Window()));
  hands.Key(SDL_SCANCODE_W, true);
  ASSERT_TRUE(FramesUntil(demo, [&] {
    return player->Movement() != 0 &&
           std::hypot(player->Position().x - before.x, player->Position().z - before.z) > 40.0f;
  }));
  const gfx::Image image = ReadFrame(demo, "home-pose-running.png");
  Vector3 at, facing, eye, back;
  demo.OnGameThread([&](gfx::IDevice*) {
    at = player->Position();
    facing = player->Facing();
    eye = demo.Game().Scene().Camera().Eye();
    back = OnHead(*player, kBackOfHead);
  });
  hands.Key(SDL_SCANCODE_W, false);
  EXPECT_GT(VL3D::Vec3Dot(at - before, facing), 10.0f);  // it runs along its facing
  EXPECT_LT(VL3D::Vec3Dot(eye - at, facing), -100.0f);   // the eye is behind it
  const Seen seen = Colour(demo, image, back);
  EXPECT_TRUE(seen.Hair()) << "the head seen by the camera: " << seen;
  EXPECT_FALSE(seen.Skin());
}

// Sits on the chair through a click on its seat and waits until seated.
testing::AssertionResult SitOnTheChair(Client& demo, CRVPlayer* player, CRVHomeObject*& chair) {
  Vector3 seatPoint;
  demo.OnGameThread([&](gfx::IDevice*) {
    chair = Piece(demo, "chair");
    seatPoint = OnPiece(*chair, {0.0f, 45.0f, 0.0f});
  });
  if (testing::AssertionResult clicked = ClickPiece(demo, chair, seatPoint); !clicked) return clicked;
  if (!FramesUntil(demo, [&] { return player->Seated() && player->SeatObject() == chair->Value(); }))
    return testing::AssertionFailure() << "not seated on the chair";
  Frames(demo, 30);
  return testing::AssertionSuccess();
}

// The mouse moves onto a floor point and clicks there.
testing::AssertionResult ClickFloor(Client& demo, const Vector3& point) {
  SDL_Point at{};
  demo.OnGameThread([&](gfx::IDevice*) { at = OnScreen(demo, point); });
  if (!Inside(demo, at)) return testing::AssertionFailure() << "off the window: " << at.x << "," << at.y;
  PushMouse(demo, SDL_MOUSEMOTION, at);
  // Once the pick has come off the pieces (the floor is the home's first).
  std::string picked;
  if (!FramesUntil(
          demo,
          [&] {
            const auto& pick = demo.Game().Scene().CurrentPick();
            const auto* piece = dynamic_cast<const CRVHomeObject*>(pick.object);
            picked = piece != nullptr ? piece->Property() : pick.object != nullptr ? "an avatar" : "";
            return piece == nullptr ? pick.object == nullptr : piece->Index() == 0;
          },
          60))
    return testing::AssertionFailure()
           << "the mouse is on " << picked << ", not the floor, at " << at.x << "," << at.y << " part "
           << demo.Game().Scene().CurrentPick().part << " hits " << demo.Game().Scene().HitRecords().Count();
  Click(demo, at);
  return testing::AssertionSuccess();
}

// Seated on the chair, a click on the floor behind it (between its back
// and the wall) stands the avatar up behind the chair, not in front of it
// with the chair in the way, and it runs to the point.
TEST_F(HomePoseEndToEnd, AFloorClickBehindTheChairStandsUpBehindIt) {
  Client demo(root_, "demo", "secret", true);
  ASSERT_TRUE(demo.Started());
  CRVPlayer* player = nullptr;
  ASSERT_TRUE(AtHome(demo, player));
  CRVHomeObject* chair = nullptr;
  ASSERT_TRUE(SitOnTheChair(demo, player, chair));
  // Looking at the chair's front from high up, over it to the wall.
  Vector3 facing, target;
  demo.OnGameThread([&](gfx::IDevice*) {
    facing = player->Facing();
    target = OnPiece(*chair, {40.0f, 0.0f, 55.0f});
    target.y = player->Position().y;
  });
  PlaceCamera(demo, facing * -1.0f, {0.0f, 350.0f, -300.0f});
  ReadFrame(demo, "home-pose-behind-chair.png");
  const size_t before = server_.server.Received(Home::kMove).size();
  ASSERT_TRUE(ClickFloor(demo, target));
  ASSERT_TRUE(FramesUntil(demo, [&] { return server_.server.Received(Home::kMove).size() > before; }));
  const MoveFrame start = MoveFrames(server_.server.Received(Home::kMove))[before];
  EXPECT_TRUE(start.start);
  const Vector3 stoodUp = InPiece(*chair, start.position);
  EXPECT_GT(stoodUp.z, 25.0f) << "stood up at " << stoodUp.x << ", " << stoodUp.z << " of the chair";

  ASSERT_TRUE(FramesUntil(
      demo, [&] { return !player->Seated() && player->Movement() == 0; }, 600));
  Vector3 stopped;
  demo.OnGameThread([&](gfx::IDevice*) { stopped = player->Position(); });
  EXPECT_LT(std::hypot(stopped.x - target.x, stopped.z - target.z), 30.0f);
}

// Seated on the chair, a click on the floor beyond the bed sends the avatar
// straight into the bed: it stops there soon, as on arrival, the server
// hears the stop and the avatar stays.
TEST_F(HomePoseEndToEnd, ARunIntoTheBedStopsThereAndTheServerHearsIt) {
  Client demo(root_, "demo", "secret", true);
  ASSERT_TRUE(demo.Started());
  CRVPlayer* player = nullptr;
  ASSERT_TRUE(AtHome(demo, player));
  CRVHomeObject* chair = nullptr;
  ASSERT_TRUE(SitOnTheChair(demo, player, chair));
  CRVHomeObject* bed = nullptr;
  Vector3 facing, target;
  demo.OnGameThread([&](gfx::IDevice*) {
    bed = Piece(demo, kBed);
    facing = player->Facing();
    target = {player->Position().x, player->Position().y, -130.0f};
  });
  // From behind the seated avatar, high up, looking over the bed.
  PlaceCamera(demo, facing, {0.0f, 600.0f, -350.0f});
  ReadFrame(demo, "home-pose-bed-run.png");
  const size_t before = server_.server.Received(Home::kMove).size();
  ASSERT_TRUE(ClickFloor(demo, target));
  ASSERT_TRUE(FramesUntil(demo, [&] { return server_.server.Received(Home::kMove).size() > before; }));
  // Within a few seconds: 240 frames are four at 60 a second.
  ASSERT_TRUE(FramesUntil(
      demo,
      [&] {
        const std::vector<MoveFrame> frames = MoveFrames(server_.server.Received(Home::kMove));
        return frames.size() >= before + 2 && frames.back().code == kRunCode && !frames.back().start;
      },
      240))
      << "no stop reached the server";
  const size_t frames = server_.server.Received(Home::kMove).size();
  Vector3 stopped;
  demo.OnGameThread([&](gfx::IDevice*) { stopped = player->Position(); });
  EXPECT_EQ(player->Movement(), 0);
  // Held at the bed's side, far from the point beyond it.
  EXPECT_GT(std::fabs(stopped.z - target.z), 100.0f);
  const Vector3 atBed = InPiece(*bed, stopped);
  EXPECT_LT(std::fabs(atBed.x), 50.0f + 40.0f) << "not at the bed";
  Frames(demo, 60);
  Vector3 later;
  demo.OnGameThread([&](gfx::IDevice*) { later = player->Position(); });
  EXPECT_LT(std::hypot(later.x - stopped.x, later.z - stopped.z), 2.0f);
  EXPECT_EQ(server_.server.Received(Home::kMove).size(), frames);
}

// Marker pixels: bright yellow.
bool MarkerColour(gfx::Color c) {
  const int red = (c >> 16) & 0xFF, green = (c >> 8) & 0xFF, blue = c & 0xFF;
  return red > 200 && green > 150 && blue < 120;
}

// How many marker pixels the image has, and the other image has not, in
// the square of the given half size around the point.
int NewMarkerPixels(const gfx::Image& with, const gfx::Image& without, SDL_Point at, int half) {
  int count = 0;
  for (int y = at.y - half; y <= at.y + half; ++y)
    for (int x = at.x - half; x <= at.x + half; ++x) {
      if (x < 0 || y < 0 || x >= int(with.width) || y >= int(with.height)) continue;
      if (MarkerColour(with.At(uint32_t(x), uint32_t(y))) &&
          !MarkerColour(without.At(uint32_t(x), uint32_t(y))))
        ++count;
    }
  return count;
}

bool Marked(const CRVHomeObject& piece) {
  if (!piece.IsReady() || piece.Resource() == nullptr) return false;
  for (size_t slot = 0; slot < piece.Resource()->Records().attachments.size(); ++slot)
    if (piece.AttachedChild(int32_t(slot)) != nullptr) return true;
  return false;
}

testing::AssertionResult PointAtTheSky(Client& demo) {
  // Left of the wall, below the title bar.
  const SDL_Point sky{20, 120};
  PushMouse(demo, SDL_MOUSEMOTION, sky);
  if (!FramesUntil(demo, [&] { return demo.Game().Scene().CurrentPick().object == nullptr; }))
    return testing::AssertionFailure() << "something is picked at " << sky.x << "," << sky.y;
  return testing::AssertionSuccess();
}

// From where the avatar enters, the mouse on the chair, the sofa or the bed
// shows the marker over the seat that a click takes, plainly: bright pixels
// just above the seat that are not there without the pointer. The seat the
// avatar sits on shows none.
TEST_F(HomePoseEndToEnd, TheSeatMarkerShowsOverEachPieceUnderTheMouse) {
  struct Pointed {
    const char* piece;
    Vector3 at;  // where the mouse is, on the piece in its own space
    const char* shot;
  };
  const Pointed pointed[] = {{"chair", {0.0f, 85.0f, 22.0f}, "chair"},
                             {"sofa", {-40.0f, 42.0f, -10.0f}, "sofa"},
                             {kBed, {0.0f, 40.0f, 40.0f}, "bed"}};
  Client demo(root_, "demo", "secret", true);
  ASSERT_TRUE(demo.Started());
  CRVPlayer* player = nullptr;
  ASSERT_TRUE(AtHome(demo, player));
  for (const Pointed& p : pointed) {
    SCOPED_TRACE(p.shot);
    // The mouse off the pieces first: the sky over the wall.
    ASSERT_TRUE(PointAtTheSky(demo));
    Frames(demo, 5);
    const gfx::Image without =
        ReadFrame(demo, (std::string("home-marker-") + p.shot + "-without.png").c_str());
    CRVHomeObject* piece = nullptr;
    Vector3 on;
    demo.OnGameThread([&](gfx::IDevice*) {
      piece = Piece(demo, p.piece);
      on = OnPiece(*piece, p.at);
    });
    SDL_Point at{};
    demo.OnGameThread([&](gfx::IDevice*) { at = OnScreen(demo, on); });
    ASSERT_TRUE(Inside(demo, at));
    PushMouse(demo, SDL_MOUSEMOTION, at);
    ASSERT_TRUE(FramesUntil(demo, [&] {
      const auto& pick = demo.Game().Scene().CurrentPick();
      return pick.object == piece && pick.part != VL3D::Game::kNoPart && Marked(*piece);
    }));
    Frames(demo, 10);
    const gfx::Image with = ReadFrame(demo, (std::string("home-marker-") + p.shot + ".png").c_str());
    // The seat point the marker hangs on, and a little above it.
    SDL_Point above{};
    demo.OnGameThread([&](gfx::IDevice*) {
      const auto& pick = demo.Game().Scene().CurrentPick();
      Vector3 seat;
      ASSERT_TRUE(VL3D::Game::AttachPointWorld(*piece, int32_t(pick.part), seat, nullptr));
      above = OnScreen(demo, {seat.x, seat.y + 45.0f, seat.z});
    });
    EXPECT_GE(NewMarkerPixels(with, without, above, 30), 80) << "around " << above.x << "," << above.y;
  }

  // Seated on the chair, the mouse on it (on its back, seen from the side)
  // marks no seat.
  CRVHomeObject* chair = nullptr;
  ASSERT_TRUE(SitOnTheChair(demo, player, chair));
  Vector3 back;
  demo.OnGameThread([&](gfx::IDevice*) { back = OnPiece(*chair, {-25.0f, 90.0f, 22.5f}); });
  PlaceCamera(demo, {1.0f, 0.0f, 0.0f}, {0.0f, 100.0f, -400.0f});
  SDL_Point at{};
  demo.OnGameThread([&](gfx::IDevice*) { at = OnScreen(demo, back); });
  ASSERT_TRUE(Inside(demo, at));
  PushMouse(demo, SDL_MOUSEMOTION, at);
  ASSERT_TRUE(FramesUntil(demo, [&] {
    const auto& pick = demo.Game().Scene().CurrentPick();
    return pick.object == chair && pick.part != VL3D::Game::kNoPart;
  }));
  Frames(demo, 10);
  ReadFrame(demo, "home-marker-seated.png");
  EXPECT_FALSE(Marked(*chair));
}

// UseTeleporter puts the avatar at the portal, facing the room, from
// wherever it is (here seated on the chair), and the server hears it stand
// there. Outside a home it fails.
TEST_F(HomePoseEndToEnd, UseTeleporterPlacesTheAvatarAtThePortal) {
  Client demo(root_, "demo", "secret", true);
  ASSERT_TRUE(demo.Started());
  int32_t result = 0;
  demo.OnGameThread([&](gfx::IDevice*) { result = demo.Game().GameLogic().UseTeleporter(0); });
  EXPECT_EQ(result, -1);
  CRVPlayer* player = nullptr;
  ASSERT_TRUE(AtHome(demo, player));
  CRVHomeObject* chair = nullptr;
  ASSERT_TRUE(SitOnTheChair(demo, player, chair));
  const size_t framesBefore = server_.server.Received(Home::kMove).size();
  CRVHomeObject* portal = nullptr;
  demo.OnGameThread([&](gfx::IDevice*) {
    portal = Piece(demo, "\xb4\xab\xcb\xcd\xc6\xf7");
    result = demo.Game().GameLogic().UseTeleporter(0);
  });
  ASSERT_NE(portal, nullptr);
  EXPECT_EQ(result, 0);
  Frames(demo, 30);
  Vector3 at, facing;
  demo.OnGameThread([&](gfx::IDevice*) {
    at = player->Position();
    facing = player->Facing();
  });
  const Vector3 portalAt = portal->Position();
  EXPECT_LT(std::hypot(at.x - portalAt.x, at.z - portalAt.z), 2.0f);
  EXPECT_FALSE(player->Seated());
  EXPECT_EQ(player->Movement(), 0);
  EXPECT_GT(VL3D::Vec3Dot(facing, VL3D::Vec3Normalize({-portalAt.x, 0.0f, -portalAt.z})), 0.9f);
  const std::vector<MoveFrame> frames = MoveFrames(server_.server.Received(Home::kMove));
  ASSERT_GT(frames.size(), framesBefore);
  EXPECT_FALSE(frames.back().start);
  EXPECT_LT(std::hypot(frames.back().position.x - portalAt.x, frames.back().position.z - portalAt.z), 2.0f);
}

}  // namespace
