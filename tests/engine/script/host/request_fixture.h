// A started manager whose workers, dialogs and link opener are recording
// stand-ins: tests finish requests by hand, as a worker would.
#pragma once
#include <string>
#include <vector>

#include "engine/image/image_job.h"
#include "engine/script/host/host_services.h"
#include "tests/engine/script/host/host_fixture.h"

namespace orv_test {

class RecordingRequestServices : public VL3D::IScriptRequestServices {
 public:
  struct Dialog {
    uint32_t message;
    uint32_t id;
    std::string type;
  };

  bool QueueHttp(VL3D::HTTP::HttpRequest& request) override {
    if (!acceptHttp) return false;
    request.state.store(VL3D::HTTP::kHttpQueued);
    http.push_back(&request);
    return true;
  }
  bool PostImageJobs(VL3D::ImageJobList& list) override {
    images.push_back(&list);
    return true;
  }
  bool PostFileDialog(uint32_t message, uint32_t id, const char* type) override {
    dialogs.push_back({message, id, type ? type : "<null>"});
    return true;
  }
  bool PostColorDialog(uint32_t initial) override {
    colors.push_back(initial);
    return true;
  }
  bool OpenLink(const std::string& url) override {
    links.push_back(url);
    return true;
  }

  bool acceptHttp = true;
  std::vector<VL3D::HTTP::HttpRequest*> http;
  std::vector<VL3D::ImageJobList*> images;
  std::vector<Dialog> dialogs;
  std::vector<uint32_t> colors;
  std::vector<std::string> links;
};

class RequestTest : public ScriptHostTest {
 protected:
  void SetUp() override {
    manager.SetRequestServices(&services);
    ScriptHostTest::SetUp();
    Run("Got = {}\n"
        "function Keep(p, t) Got[#Got + 1] = {p = p, t = t} end\n"
        "Errors = {}\n"
        "AddEventHandler('On_Script_Error', 'test', function(tag, message) Errors[#Errors + 1] = tag end)");
  }

  // The stand-in workers finish whatever they still hold, as real ones do
  // before the manager goes.
  void TearDown() override {
    for (const auto& request : manager.PendingHttpRequests()) {
      if (request->state.load() == VL3D::HTTP::kHttpQueued) request->state.store(VL3D::HTTP::kHttpFailed);
    }
    for (const auto& list : manager.PendingImageLists()) list->state.store(VL3D::kImageListDone);
  }

  // Finishes a record as a worker does.
  static void Finish(VL3D::HTTP::HttpRequest* request, int32_t state, int32_t status,
                     const std::string& body) {
    request->response = body;
    request->httpStatus = status;
    request->state.store(state);
  }

  // Runs frames until a delivery has happened.
  void Deliver() { manager.Tick(0.11f); }

  RecordingRequestServices services;
};

}  // namespace orv_test
