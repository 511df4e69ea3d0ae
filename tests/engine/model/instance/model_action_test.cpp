// Actions of a model instance: the time step, wrapping and clamping, the
// cross-fade, the rules of the two play operations, random prefix actions
// and requests kept until the resource is there.
#include "tests/engine/model/instance/model_fixture.h"

using namespace model_test;

namespace {

class ModelActionTest : public ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    AddModel("Figure.mdx", kFigure);
  }
  Matrix view_;
};

TEST_F(ModelActionTest, TimeStepWrapsClampsAndFlagsTheEnd) {
  struct Case {
    const char* action;
    int32_t loop;
    float dt;
    int steps;
    uint32_t time;
    bool ended;
  };
  const Case cases[] = {
      {"still", 1, 0.5f, 3, 1500, false},  // length 0: never ends, never wraps
      {"stand", 1, 0.4f, 2, 800, false},   // 800 of 1000
      {"stand", 1, 0.4f, 3, 200, true},    // 1200 wraps to 200 on the step that passed the end
      {"stand", 1, 0.4f, 4, 600, false},   // the flag holds for one step only
      {"jump", 0, 0.3f, 2, 500, true},     // clamped at the end ...
      {"jump", 0, 0.3f, 5, 500, true},     // ... and flagged on every later step
      {"stand", 1, 1.0f, 1, 0, true},      // exactly the length
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.action) + " steps " + std::to_string(c.steps));
    auto model = Instance("Figure.mdx");
    ASSERT_EQ(model->PlayActionByName(c.action, c.loop, 0), S_OK);
    for (int i = 0; i < c.steps; ++i) model->Update(c.dt, view_, 1, 0);
    EXPECT_EQ(model->CurrentAction().time, c.time);
    EXPECT_EQ(model->CurrentAction().frame, model->CurrentAction().start + c.time);
    EXPECT_EQ(model->ActionEnded(), c.ended);
  }
}

TEST_F(ModelActionTest, ReleasingTheResourceUnbuildsTheModel) {
  auto model = Instance("Figure.mdx");
  model->LoadAllLayouts();
  model->AttachModel("attach_hand", nullptr, "Figure.mdx", 0);
  model->PlayActionByName("walk", 1, 0);
  EXPECT_EQ(model->Release(), 1);  // its own count stays
  EXPECT_EQ(model->Resource(), nullptr);
  EXPECT_EQ(model->IsReady(), 0);
  EXPECT_TRUE(model->FirstLayouts().empty());
  EXPECT_EQ(model->AttachedChild(0), nullptr);
  model->Update(0.1f, view_, 1, 1);  // nothing left to animate
  EXPECT_EQ(model->GetBoneMatrix(0), nullptr);
  EXPECT_EQ(model->Render(*device_, 0.0f, 0), E_HANDLE);
}

TEST_F(ModelActionTest, AModelNobodyCountsKeepsItsClockButNotItsAction) {
  auto model = Instance("Figure.mdx");
  model->PlayActionByName("stand", 1, 0);
  ASSERT_EQ(model->CVLBaseObject::Release(), 0);
  model->Update(0.25f, view_, 1, 0);
  EXPECT_EQ(model->CurrentAction().time, 0u);
  EXPECT_EQ(model->Clock(), 250u);
}

TEST_F(ModelActionTest, CrossFadeFallsOverOneHundredFiftyMilliseconds) {
  auto model = Instance("Figure.mdx");
  model->PlayActionByName("stand", 1, 0);
  model->Update(0.1f, view_, 1, 0);
  ASSERT_EQ(model->PlayActionByName("walk", 1, 1), S_OK);
  EXPECT_EQ(model->PreviousAction().index, 0);
  EXPECT_EQ(model->PreviousAction().time, 100u);
  const float weights[] = {1.0f - 50.0f / 150.0f, 1.0f - 100.0f / 150.0f, 0.0f};
  for (float expected : weights) {
    EXPECT_EQ(model->PreviousAction().time, 100u);  // the old action does not advance
    model->Update(0.05f, view_, 1, 0);
    EXPECT_NEAR(model->FadeWeight(), expected, 1e-5f);
  }
  EXPECT_EQ(model->PreviousAction().index, -1);

  // A fade started during another drops the older action.
  model->PlayActionByName("stand", 1, 1);
  model->Update(0.05f, view_, 1, 0);
  model->PlayActionByName("jump", 0, 1);
  EXPECT_EQ(model->PreviousAction().index, 0);
  EXPECT_FLOAT_EQ(model->FadeWeight(), 1.0f);
  // Without the flag the previous track is cleared.
  model->PlayActionByName("walk", 1, 0);
  EXPECT_EQ(model->PreviousAction().index, -1);
  EXPECT_EQ(model->FadeWeight(), 0.0f);
}

TEST_F(ModelActionTest, PlayRulesByNameAndByIndex) {
  auto model = Instance("Figure.mdx");
  model->PlayActionByIndex(1, 1, 0);
  model->Update(0.2f, view_, 1, 0);
  // The same index again: nothing restarts, the loop mode stays.
  EXPECT_EQ(model->PlayActionByIndex(0, 1, 0), S_OK);
  EXPECT_EQ(model->CurrentAction().time, 200u);
  EXPECT_EQ(model->LoopMode(), 1);
  // By name the same action restarts.
  EXPECT_EQ(model->PlayActionByName("WALK", 0, 0), S_OK);
  EXPECT_EQ(model->CurrentAction().time, 0u);
  EXPECT_EQ(model->LoopMode(), 0);
  // An unknown name changes nothing; an index out of range becomes 0.
  model->Update(0.1f, view_, 1, 0);
  EXPECT_EQ(model->PlayActionByName("fly", 1, 0), S_OK);
  EXPECT_EQ(model->CurrentAction().index, 1);
  EXPECT_EQ(model->CurrentAction().time, 100u);
  for (int32_t index : {-5, 7}) {
    model->PlayActionByIndex(1, 2, 0);
    EXPECT_EQ(model->PlayActionByIndex(1, index, 0), S_OK);
    EXPECT_EQ(model->CurrentAction().index, 0);
    EXPECT_EQ(model->ActionName(), "stand");
  }
  EXPECT_EQ(model->CountActionsWithPrefix("IDLE"), 3);
  EXPECT_EQ(model->CountActionsWithPrefix("run"), 0);
  EXPECT_EQ(model->PlayRandomPrefixAction("run", 0, 0.5f), E_FAIL);
}

TEST_F(ModelActionTest, ARebuiltModelPlaysTheLastActionAgain) {
  auto model = Instance("Figure.mdx");
  ASSERT_EQ(model->PlayActionByName("walk", 1, 0), S_OK);
  ASSERT_EQ(model->PlayActionByIndex(0, 3, 0), S_OK);  // "jump"
  model->Release();
  model->BindResource(Resource("Figure.mdx"));
  ASSERT_EQ(model->EnsureReady(), 1);
  EXPECT_EQ(model->CurrentAction().index, 3);
  EXPECT_EQ(model->ActionName(), "jump");
  EXPECT_EQ(model->LoopMode(), 0);
}

TEST_F(ModelActionTest, ARandomPrefixActionStaysInsideItsRange) {
  auto model = Instance("Figure.mdx");
  // A seed whose first draw is the generator's largest value picks the top
  // of the range, never one past it.
  uint32_t seed = 0;
  while (Random15(seed).Next() != Random15::kMax) ++seed;
  Random15 top(seed);
  ASSERT_EQ(model->PlayRandomPrefixAction("idle", 0, 0.5f, top), S_OK);
  EXPECT_EQ(model->ActionName(), "idle3");
  EXPECT_EQ(model->LoopMode(), 0);
  // number 1 with probability 1: always the first part of the split.
  Random15 any(7);
  for (int i = 0; i < 20; ++i) {
    model->PlayRandomPrefixAction("idle", 1, 1.0f, any);
    EXPECT_EQ(model->ActionName(), "idle1");
  }
  // Probability below every draw: the second part, idle2 or idle3.
  for (int i = 0; i < 20; ++i) {
    model->PlayRandomPrefixAction("idle", 1, -1.0f, any);
    EXPECT_NE(model->ActionName(), "idle1");
  }
}

TEST_F(ModelActionTest, RequestsBeforeTheResourceLoadedAreReplayedOnce) {
  CVLModel model;
  model.AddRef();
  model.BindResource(Resource("Figure.mdx", true));
  EXPECT_EQ(model.PlayActionByName("walk", 1, 0), E_HANDLE);
  // A later request by index wins over the name kept before it.
  EXPECT_EQ(model.PlayActionByIndex(0, 3, 0), E_HANDLE);
  model.LoadAllLayouts();
  model.AddLayout("photo.dds", 0, 0);    // dropped: the load-all covers it
  model.ChangeLayout("skin.dds", 0, 0);  // replayed
  EXPECT_EQ(model.QueuedLayouts().size(), 2u);
  EXPECT_EQ(model.AttachModel("attach_hand", nullptr, "Figure.mdx", 0), 1);
  EXPECT_EQ(model.EnsureReady(), 0);
  EXPECT_EQ(model.IsLoadFinished(), 0);

  host_.RunNextJob();
  ASSERT_EQ(model.EnsureReady(), 1);
  EXPECT_EQ(model.CurrentAction().index, 3);
  EXPECT_EQ(model.LoopMode(), 0);
  ASSERT_EQ(model.FirstLayouts().size(), 1u);
  EXPECT_STREQ(model.FirstLayouts()[0]->texture->Name(), "skin.dds");
  EXPECT_TRUE(model.QueuedLayouts().empty());
  EXPECT_NE(model.AttachedChild(0), nullptr);
  EXPECT_TRUE(model.PendingAttachments().empty());
}

TEST_F(ModelActionTest, ClearingTheLayoutsBeforeTheResourceLoadedDropsTheRequestsMadeBeforeIt) {
  CVLModel model;
  model.AddRef();
  model.BindResource(Resource("Figure.mdx", true));
  // A decoration applied on entering and again when the model is set:
  // clear, then add, twice, all before the resource is there.
  model.LoadAllLayouts();
  for (const char* texture : {"old.dds", "skin.dds"}) {
    model.ClearLayouts();
    model.AddLayout(texture, 0, 0);
  }
  EXPECT_EQ(model.QueuedLayouts().size(), 1u);

  host_.RunNextJob();
  ASSERT_EQ(model.EnsureReady(), 1);
  ASSERT_EQ(model.FirstLayouts().size(), 1u);
  EXPECT_STREQ(model.FirstLayouts()[0]->texture->Name(), "skin.dds");
}

TEST_F(ModelActionTest, LoadFinishedWaitsForEveryLayoutTexture) {
  CVLModel none;
  EXPECT_EQ(none.IsLoadFinished(), 1);  // nothing to wait for
  CVLModel broken;
  broken.BindResource(Resource("Absent.mdx"));
  EXPECT_EQ(broken.IsLoadFinished(), 1);  // its resource failed
  EXPECT_EQ(broken.EnsureReady(), 0);

  auto model = Instance("Figure.mdx");
  model->LoadAllLayouts();  // the layer texture is posted to a loader
  EXPECT_EQ(model->IsLoadFinished(), 0);
  while (!host_.jobs.empty()) host_.RunNextJob();
  EXPECT_EQ(model->IsLoadFinished(), 1);
}

}  // namespace
