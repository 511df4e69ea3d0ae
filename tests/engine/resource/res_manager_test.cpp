/*
 * Tests the resource manager: requests for one key share one object through its reference count,
 * asynchronous loads posted to the host, a timed sweep that destroys released entries, failure
 * states, and the path and key helpers. The ResManager fixture routes both factories to
 * TestResource objects that log their name into destroyed when deleted, and FakeHost serves bytes
 * from maps and keeps posted jobs until RunNextJob or DropJobs. A loaded resource whose count
 * falls to 0 is destroyed at once; one released while loading stays in its table until a Tick
 * sweep that comes after its load has ended.
 */
#include "engine/resource/res_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/frame/base_game.h"
#include "engine/resource/resource_key.h"
#include "engine/resource/resource_slot.h"
#include "platform/clock/clock.h"
#include "tests/engine/resource/resource_fakes.h"

namespace VL3D {
namespace {

using testing::FakeHost;
using testing::TestResource;

// Fixture holding one manager with a fake host and a log of destroyed resource names.
class ResManager : public ::testing::Test {
 protected:
  // Both factories go through Make so the fixture's onParse and withoutFile reach each new
  // resource; the texture factory ignores its int argument.
  ResManager() {
    manager.SetModelFactory([this]() -> CVLResourceBase* { return Make(); });
    manager.SetTextureFactory([this](int32_t) -> CVLResourceBase* { return Make(); });
  }

  // Copies onParse and withoutFile when the resource is made, so changing the fixture's fields
  // later does not reach a resource that already exists.
  TestResource* Make() {
    auto* resource = new TestResource(&destroyed);
    resource->onParse = onParse;
    resource->withoutFile = withoutFile;
    return resource;
  }
  // A model request; the result code goes to *result when asked.
  CVLResourceBase* LoadModel(const std::string& path, bool async, HRESULT* result = nullptr) {
    CVLResourceBase* resource = nullptr;
    // The key comes from the path through ResourceKey, so two requests for one path meet the same
    // entry.
    const HRESULT hr = manager.LoadModel(&resource, ResourceKey(path).c_str(), path.c_str(), async);
    if (result != nullptr) *result = hr;
    return resource;
  }
  CVLResourceBase* Find(const std::string& path) const {
    return manager.FindResource(kModelTable, ResourceKey(path).c_str());
  }

  // Declared before host and manager, and members are destroyed in reverse order, so the manager
  // goes first while the log and host it uses are still alive.
  std::vector<std::string> destroyed;
  FakeHost host;
  CVLResManager manager{&host};
  std::function<HRESULT(TestResource&)> onParse;
  bool withoutFile = false;
};

// The key length leaves room for a terminator in a buffer of kResourceKeySize.
TEST(ResourceKey, IsKFollowedByTheLowerCaseMd5TextOfThePath) {
  EXPECT_EQ(ResourceKey(""), "Kd41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(ResourceKey("abc"), "K900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(ResourceKey("Content\\a.png").size(), kResourceKeySize - 1);
}

// Two synchronous requests give one object with count 2 and a single read; Folder keeps the path
// up to and including its last backslash.
TEST_F(ResManager, RequestsForOnePathShareOneObjectUntilTheLastReleaseDestroysIt) {
  host.files["Content\\model\\a.mdx"] = "model bytes";
  CVLResourceBase* first = LoadModel("Content\\model\\a.mdx", false);
  CVLResourceBase* second = LoadModel("Content\\model\\a.mdx", false);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first->RefCount(), 2);
  EXPECT_EQ(host.reads, std::vector<std::string>{"file Content\\model\\a.mdx"});
  EXPECT_EQ(first->State(), kResourceLoaded);
  EXPECT_TRUE(first->IsLoaded());
  EXPECT_STREQ(first->Folder(), "Content\\model\\");
  EXPECT_EQ(static_cast<TestResource*>(first)->parsed, "model bytes");

  // Release returns the count left; at 0 a loaded resource is destroyed at once and its table
  // entry removed.
  EXPECT_EQ(first->Release(), 1);
  EXPECT_TRUE(destroyed.empty());
  EXPECT_EQ(Find("Content\\model\\a.mdx"), first);
  EXPECT_EQ(second->Release(), 0);
  EXPECT_EQ(destroyed, std::vector<std::string>{"Content\\model\\a.mdx"});
  EXPECT_EQ(manager.EntryCount(kModelTable), 0u);
}

// An asynchronous request posts one job with kModelLoadMessage and leaves the resource loading
// with count 1.
TEST_F(ResManager, AResourceReleasedWhileLoadingStaysUntilTheSweepAfterItsLoad) {
  host.files["a.mdx"] = "bytes";
  CVLResourceBase* model = LoadModel("a.mdx", true);
  ASSERT_EQ(host.jobs.size(), 1u);
  EXPECT_EQ(host.jobs[0].message, kModelLoadMessage);
  EXPECT_EQ(model->State(), kResourceLoading);
  EXPECT_EQ(model->RefCount(), 1);

  // Released to 0 while loading, it survives even a sweep because its job still needs it.
  EXPECT_EQ(model->Release(), 0);
  manager.Tick(10.5f);
  EXPECT_TRUE(destroyed.empty());
  EXPECT_EQ(Find("a.mdx"), model);

  // Only the first sweep after the load has ended destroys it.
  host.RunNextJob();
  EXPECT_EQ(model->State(), kResourceLoaded);
  EXPECT_TRUE(destroyed.empty());
  manager.Tick(10.5f);
  EXPECT_EQ(destroyed.size(), 1u);
  EXPECT_EQ(manager.EntryCount(kModelTable), 0u);
}

// A request for a released, still loading resource before any sweep takes it back with count 1 and
// posts no second job.
TEST_F(ResManager, ARequestBeforeTheSweepRevivesAReleasedLoadingResource) {
  host.files["a.mdx"] = "bytes";
  CVLResourceBase* model = LoadModel("a.mdx", true);
  model->Release();
  EXPECT_EQ(LoadModel("a.mdx", true), model);
  EXPECT_EQ(model->RefCount(), 1);
  EXPECT_EQ(host.jobs.size(), 1u);  // not loaded twice
  host.RunNextJob();
  manager.Tick(10.5f);
  EXPECT_TRUE(destroyed.empty());
  // Once loaded, the final release destroys it at once.
  model->Release();
  EXPECT_EQ(destroyed.size(), 1u);
}

// Frame seconds add up and the sweep runs only when the sum passes 10: four steps of 2.5 reach
// exactly 10 and do not sweep, the next 0.5 makes 10.5 and sweeps, after which the timer is back
// to 0, so 10.0 alone does not sweep and 0.001 more does.
TEST_F(ResManager, TheSweepRunsOnlyOnceTheFrameTimeSumExceedsTenSeconds) {
  struct Step {
    float seconds;
    bool swept;
  };
  const Step steps[] = {{2.5f, false}, {2.5f, false},  {2.5f, false}, {2.5f, false},
                        {0.5f, true},  {10.0f, false}, {0.001f, true}};
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    // A fresh unreferenced entry before each step, so every sweep has something to destroy.
    if (manager.EntryCount(kTextureTable) == 0) {
      manager.InsertResource(kTextureTable, "Kunused", new TestResource(&destroyed));
    }
    manager.Tick(steps[i].seconds);
    EXPECT_EQ(manager.EntryCount(kTextureTable) == 0, steps[i].swept);
    if (steps[i].swept) {
      EXPECT_EQ(manager.CollectionTimer(), 0.0f);
    }
  }
}

// Each table gets one unreferenced resource named after its table; the destroyed log shows the
// sweep goes model, texture, vertex shader, pixel shader.
TEST_F(ResManager, TheSweepGoesThroughTheFourTablesInOrderAndDropsNullEntries) {
  const char* tables[] = {kPixelShaderTable, kVertexShaderTable, kTextureTable, kModelTable};
  for (const char* table : tables) {
    auto* resource = new TestResource(&destroyed);
    resource->SetName(table);
    manager.InsertResource(table, "Kone", resource);
  }
  // A null entry counts in EntryCount but FindResource gives null for it, and the sweep removes it
  // too.
  manager.InsertResource(kVertexShaderTable, "Knull", nullptr);
  EXPECT_EQ(manager.FindResource(kVertexShaderTable, "Knull"), nullptr);
  EXPECT_EQ(manager.EntryCount(kVertexShaderTable), 2u);
  manager.Tick(10.01f);
  EXPECT_EQ(destroyed, (std::vector<std::string>{"QmxMap", "TextureMap", "VSMap", "PSMap"}));
  EXPECT_EQ(manager.EntryCount(kVertexShaderTable), 0u);
}

// Frames of the application frame on a fake clock tick the manager through
// its slot.
class FrameGame : public Game::CVLBaseGame {
 public:
  using CVLBaseGame::BeginFrameTiming;
  using CVLBaseGame::CVLBaseGame;
  using CVLBaseGame::RunFrame;

 protected:
  // Drawing does nothing; only frame timing and the subsystem ticks matter here.
  void Render(float) override {}
};

// Each RunFrame passes the fake clock's elapsed time through the slot to the manager's Tick, so
// the sum reaches 10 after four frames and passes it on the fifth.
TEST_F(ResManager, TheFrameSweepsAfterFourFramesOfTwoAndAHalfSecondsAndOneOfAHalf) {
  platform::FakeClock clock;
  FrameGame game(clock);
  ResourceManagerSlot slot(manager);
  game.Subsystems().resources = &slot;
  // Starts timing before the first advance, so the first frame measures the full 2.5 seconds.
  game.BeginFrameTiming();
  manager.InsertResource(kModelTable, "Kunused", new TestResource(&destroyed));
  for (int frame = 0; frame < 4; ++frame) {
    clock.AdvanceMicroseconds(2'500'000);
    game.RunFrame();
  }
  EXPECT_TRUE(destroyed.empty());
  clock.AdvanceMicroseconds(500'000);
  game.RunFrame();
  EXPECT_EQ(destroyed.size(), 1u);
}

// During the parse the resource still reports Loading, so a release and a sweep from inside the
// parse must not destroy it.
TEST_F(ResManager, TheStateStaysLoadingUntilTheParseHasFinished) {
  host.files["a.mdx"] = "bytes";
  CVLResourceBase* model = LoadModel("a.mdx", true);
  // The game thread lets go and sweeps while the loader parses.
  onParse = nullptr;
  static_cast<TestResource*>(model)->onParse = [&](TestResource& self) {
    EXPECT_EQ(self.State(), kResourceLoading);
    EXPECT_FALSE(self.IsLoaded());
    self.Release();
    manager.Tick(10.5f);
    EXPECT_TRUE(destroyed.empty());
    return S_OK;
  };
  host.RunNextJob();
  EXPECT_EQ(model->State(), kResourceLoaded);
  EXPECT_TRUE(destroyed.empty());
  manager.Tick(10.5f);
  EXPECT_EQ(destroyed.size(), 1u);
}

// A read that fails or a parse that fails both end in kResourceFailed; only a load that succeeds
// returns S_OK, reports IsLoaded and has MakeReady give 1.
TEST_F(ResManager, FailedReadsAndParsesEndInStateThreeAndAreNeverReady) {
  struct Case {
    const char* name;
    bool present;
    HRESULT parse;
    int32_t state;
  };
  const Case cases[] = {
      {"good.mdx", true, S_OK, kResourceLoaded},
      {"rejected.mdx", true, E_FAIL, kResourceFailed},
      {"missing.mdx", false, S_OK, kResourceFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.present) host.files[c.name] = "bytes";
    // Captures c by reference; the resource made in this pass copies this function.
    onParse = [&c](TestResource&) { return c.parse; };
    HRESULT result = S_OK;
    CVLResourceBase* model = LoadModel(c.name, false, &result);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->State(), c.state);
    EXPECT_EQ(result == S_OK, c.state == kResourceLoaded);
    EXPECT_EQ(model->IsLoaded(), c.state == kResourceLoaded);
    EXPECT_EQ(model->MakeReady(), c.state == kResourceLoaded ? 1 : 0);
    // Asking again gives the same object without loading it again.
    const size_t reads = host.reads.size();
    // The second request raises the count to 2 and reads nothing, failed or not, so two releases
    // are needed.
    EXPECT_EQ(LoadModel(c.name, false), model);
    EXPECT_EQ(host.reads.size(), reads);
    model->Release();
    model->Release();
  }
  EXPECT_EQ(destroyed.size(), 3u);
  EXPECT_EQ(manager.EntryCount(kModelTable), 0u);
}

// The stored name is cut to kResourceNameSize - 1 characters while the key comes from the full
// path, so the download is asked for under the cut name.
TEST_F(ResManager, AResourceOfAPathLongerThanANameKeepsTheKeyItWasStoredUnder) {
  const std::string path = "http://example.invalid/" + std::string(300, 'a') + ".png";
  host.downloads[path.substr(0, kResourceNameSize - 1)] = "bytes";
  CVLResourceBase* model = LoadModel(path, true);
  EXPECT_EQ(model->Key(), ResourceKey(path));
  EXPECT_EQ(std::string(model->Name()).size(), kResourceNameSize - 1);
  host.RunNextJob();
  EXPECT_EQ(model->State(), kResourceLoaded);
  model->Release();
  EXPECT_EQ(destroyed.size(), 1u);
  EXPECT_EQ(manager.EntryCount(kModelTable), 0u);
}

// A post the host refuses returns E_FAIL yet still hands out the resource; either way the load
// never runs, the resource ends Failed, and a release to 0 destroys it at once.
TEST_F(ResManager, ALoadThatNeverRunsLeavesAFailedResourceThatCanBeCollected) {
  for (bool refused : {true, false}) {
    SCOPED_TRACE(refused);
    host.refusePosts = refused;
    host.files["a.mdx"] = "bytes";
    HRESULT result = S_OK;
    CVLResourceBase* model = LoadModel("a.mdx", true, &result);
    EXPECT_EQ(result, refused ? E_FAIL : S_OK);
    ASSERT_NE(model, nullptr);
    host.DropJobs();
    EXPECT_EQ(model->State(), kResourceFailed);
    model->Release();
    EXPECT_EQ(manager.EntryCount(kModelTable), 0u);
  }
  EXPECT_EQ(destroyed.size(), 2u);
}

// With withoutFile set, the resource is loaded on creation: no job, no read, even for an
// asynchronous request.
TEST_F(ResManager, TexturesThatNeedNoFileAreReadyAtOnce) {
  withoutFile = true;
  CVLResourceBase* texture = nullptr;
  ASSERT_EQ(manager.LoadTexture(&texture, ResourceKey("tr|hello").c_str(), "tr|hello", true, 1), S_OK);
  EXPECT_EQ(texture->State(), kResourceLoaded);
  EXPECT_EQ(texture->RefCount(), 1);
  EXPECT_TRUE(host.jobs.empty());
  EXPECT_TRUE(host.reads.empty());
  EXPECT_EQ(texture->MakeReady(), 1);
  texture->Release();
  EXPECT_EQ(destroyed.size(), 1u);
}

// resource starts non-null to show each refused request clears it to null.
TEST_F(ResManager, BadRequestsReturnNoResource) {
  CVLResourceBase* resource = reinterpret_cast<CVLResourceBase*>(this);
  EXPECT_EQ(manager.LoadModel(&resource, nullptr, "a.mdx", false), E_INVALIDARG);
  EXPECT_EQ(resource, nullptr);
  EXPECT_EQ(manager.LoadModel(&resource, "Ka", nullptr, false), E_INVALIDARG);
  EXPECT_EQ(manager.LoadModel(nullptr, "Ka", "a.mdx", false), E_POINTER);
  // A manager with no factories set cannot make a resource and returns E_FAIL.
  CVLResManager bare(&host);
  EXPECT_EQ(bare.LoadModel(&resource, "Ka", "a.mdx", false), E_FAIL);
  EXPECT_EQ(resource, nullptr);
  EXPECT_EQ(manager.FindResource("NoSuchMap", "Ka"), nullptr);
  // Unknown table names are ignored by insert, release and count alike.
  manager.InsertResource("NoSuchMap", "Ka", nullptr);
  manager.ReleaseResource(kModelTable, "Knone");
  EXPECT_EQ(manager.EntryCount("NoSuchMap"), 0u);
}

// The second insert under one key takes the table entry, so the replaced resource reaching 0
// leaves the current one stored and alive.
TEST_F(ResManager, AResourceReleasingItselfNeverDestroysAnotherStoredUnderItsKey) {
  auto* replaced = new TestResource(&destroyed);
  auto* current = new TestResource(&destroyed);
  manager.InsertResource(kTextureTable, "Kshared", replaced);
  manager.InsertResource(kTextureTable, "Kshared", current);
  replaced->AddRef();
  replaced->Release();
  EXPECT_TRUE(destroyed.empty());
  EXPECT_EQ(manager.FindResource(kTextureTable, "Kshared"), current);
  // The replaced resource was not deleted, so the test deletes it through Destroy.
  EXPECT_EQ(replaced->Destroy(), 1);
}

// A path counts only when it begins with the host's program folder, compared without case, and has
// more after it; out is left untouched when the result is 0.
TEST_F(ResManager, RootRelativePathsAreTheRestOfAPathUnderTheProgramFolder) {
  struct Case {
    const char* full;
    int32_t result;
    const char* relative;
  };
  const Case cases[] = {
      {"c:\\orvine\\Content\\a.png", 1, "Content\\a.png"},
      {"C:\\Orvine\\x", 1, "x"},
      {"C:\\Orvine\\", 0, "untouched"},
      {"C:\\Orvin", 0, "untouched"},
      {"D:\\Orvine\\a.png", 0, "untouched"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.full);
    char out[kResourceNameSize] = "untouched";
    EXPECT_EQ(manager.MakeRootRelativePath(out, c.full), c.result);
    EXPECT_STREQ(out, c.relative);
  }
}

// Shutdown destroys the loose resource, failed and unreferenced after its job was dropped, and
// leaves the held one alone.
TEST_F(ResManager, ShutDownCollectsWhatNobodyHoldsAndLeavesHeldResourcesToTheirOwners) {
  host.files["held.mdx"] = "bytes";
  host.files["loose.mdx"] = "bytes";
  CVLResourceBase* held = nullptr;
  {
    CVLResManager local(&host);
    local.SetModelFactory([this]() -> CVLResourceBase* { return Make(); });
    CVLResourceBase* loose = nullptr;
    local.LoadModel(&held, ResourceKey("held.mdx").c_str(), "held.mdx", false);
    local.LoadModel(&loose, ResourceKey("loose.mdx").c_str(), "loose.mdx", true);
    loose->Release();
    host.DropJobs();  // the loaders stopped before running it
    local.Shutdown();
    EXPECT_EQ(destroyed, std::vector<std::string>{"loose.mdx"});
  }
  // Without its manager the owner's release only lowers the count.
  EXPECT_EQ(held->Release(), 0);
  EXPECT_EQ(destroyed.size(), 1u);
  EXPECT_EQ(held->Destroy(), 1);
}

}  // namespace
}  // namespace VL3D
