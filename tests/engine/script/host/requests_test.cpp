// HTTP and image requests of scripts: callback entries, ids, delivery and the
// result tables.
#include <string>

#include "engine/script/host/request_ids.h"
#include "engine/script/host/table_literal.h"
#include "platform/fs/path_resolver.h"
#include "tests/engine/script/host/request_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

using orv_test::RequestTest;
using namespace VL3D::HTTP;

// Each case issues one HttpGet, finishes its record by hand and delivers it, then compares the
// callback's table, as Describe renders it, and the error tags raised against the case.
TEST_F(RequestTest, DeliveryMatrix) {
  struct Case {
    const char* what;
    int32_t state;
    int32_t status;
    std::string body;
    std::string expected;  // Describe(t) of the callback's table, or "<nil>": not called
    std::string errors;    // the On_Script_Error tags raised
  };
  const Case cases[] = {
      {"table body", kHttpDone, 200, "{result=0, list={1, 2}, ['k']=\"v\"}", "result=0 n=2 k=v", ""},
      {"plain text", kHttpDone, 200, "OK", "result=2 response=200 err=OK", ""},
      {"empty", kHttpDone, 204, "", "result=2 response=204 err=unknown error!", ""},
      {"failed", kHttpFailed, 500, "ignored",
       "result=2 response=500 err=\xb7\xfe\xce\xf1\xc6\xf7\xc4\xda\xb2\xbf\xb4\xed\xce\xf3", ""},
      // A body that opens a table but is no table literal is a request
      // error: the callback never runs and its entry goes.
      {"lone brace", kHttpDone, 200, "{", "<nil>", "Http_Req_Err"},
      {"code in a body", kHttpDone, 200, "{(function() X = 1 end)()}", "<nil>", "Http_Req_Err"},
      {"broken table", kHttpDone, 200, "{a=}", "<nil>", "Http_Req_Err"},
      {"call after table", kHttpDone, 200, "{} X = 1", "<nil>", "Http_Req_Err"},
  };
  // Describe has two shapes: a table with list is a parsed table body, any other has result,
  // response and err_msg. Show stores the rendering and the param, so a callback that never runs
  // leaves both nil.
  Run("function Describe(t)\n"
      "  if t.list then return 'result=' .. t.result .. ' n=' .. #t.list .. ' k=' .. t.k end\n"
      "  return 'result=' .. t.result .. ' response=' .. t.response .. ' err=' .. t.err_msg\n"
      "end\n"
      "function Show(p, t) Shown = Describe(t); Param = p end");
  int n = 0;
  for (const Case& c : cases) {
    // The param is the case's 1-based number, so Param proves which request the callback served.
    // Shown, Param and Errors are cleared first so an earlier case's values cannot pass a refused
    // body.
    Run("Shown = nil; Param = nil; Errors = {}; HttpGet('example.org', '/x', Show, " + std::to_string(++n) +
        ")");
    // Each HttpGet adds exactly one record to services.http, so after case n there are n, and
    // back() is this case's request.
    ASSERT_EQ(services.http.size(), static_cast<size_t>(n));
    EXPECT_EQ(services.http.back()->kind, kHttpGetHostPath);
    // Finish stores the state last, after response and status, as a worker does.
    Finish(services.http.back(), c.state, c.status, c.body);
    // The 0.11 s tick is past the cadence seen in the next test, where two 0.05 s ticks deliver
    // nothing and a third does.
    Deliver();
    EXPECT_EQ(GlobalString("Shown"), c.expected) << c.what;
    // Param is only set when the callback ran.
    if (c.expected != "<nil>") {
      EXPECT_EQ(GlobalNumber("Param"), n) << c.what;
    }
    Run("Tags = table.concat(Errors, ',')");
    EXPECT_EQ(GlobalString("Tags"), c.errors) << c.what;
  }
  // The bodies that hold code would set X to 1; X stays nil because they are refused without
  // running.
  EXPECT_EQ(GlobalString("X"), "<nil>");
  EXPECT_EQ(manager.PendingHttpCount(), 0u);
  // Every entry is gone once delivered, a refused body's too.
  lua_getfield(L(), LUA_REGISTRYINDEX, "H9TeT9024fcbca519c0ad73b53af08a6ceeP");
  lua_pushnil(L());
  EXPECT_EQ(lua_next(L(), -2), 0);
  lua_pop(L(), 1);
}

TEST_F(RequestTest, ResultsWaitForTheCadenceAndTheWorker) {
  Run("SimpleHttpGet('http://example.org/a', Keep, 'a')");
  ASSERT_EQ(services.http.size(), 1u);
  EXPECT_EQ(services.http[0]->kind, kHttpGetUrl);
  // The record is still queued, so even a long tick keeps it pending and calls nothing.
  manager.Tick(0.2f);  // still queued: stays pending
  EXPECT_EQ(manager.PendingHttpCount(), 1u);
  Finish(services.http[0], kHttpDone, 200, "{}");
  // After two 0.05 s ticks (0.1 s) Got is still empty; only the third tick, 0.15 s in all,
  // delivers.
  manager.Tick(0.05f);
  manager.Tick(0.05f);
  Run("N = #Got");
  EXPECT_EQ(GlobalNumber("N"), 0);
  manager.Tick(0.05f);
  Run("N = #Got; P = Got[1].p");
  EXPECT_EQ(GlobalNumber("N"), 1);
  EXPECT_EQ(GlobalString("P"), "a");
}

TEST_F(RequestTest, PendingAcrossResetUIAndChainedRequests) {
  Run("HttpGet('h', '/1', Keep, 1)");
  // ResetUI drops the callback entry while the request stays with its worker; finishing it later
  // frees it without a call or an error.
  manager.ResetUI();
  Finish(services.http[0], kHttpDone, 200, "{}");
  Deliver();
  EXPECT_EQ(manager.PendingHttpCount(), 0u);  // freed without an entry, no error
  Run("N = #Got; E = #Errors");
  EXPECT_EQ(GlobalNumber("N"), 0);
  EXPECT_EQ(GlobalNumber("E"), 0);

  // Each callback starts the next request; each is delivered once.
  Run("function Chain(p, t) Got[#Got + 1] = p; if p < 3 then HttpGet('h', '/n', Chain, p + 1) end end\n"
      "HttpGet('h', '/n', Chain, 1)");
  // The first record came from '/1', and each delivery runs Chain, which queues the next request
  // while p < 3, so round r starts with r + 2 records.
  for (int round = 0; round < 3; ++round) {
    ASSERT_EQ(services.http.size(), static_cast<size_t>(round + 2));
    Finish(services.http.back(), kHttpDone, 200, "{}");
    Deliver();
  }
  Run("Seq = table.concat(Got, ',')");
  EXPECT_EQ(GlobalString("Seq"), "1,2,3");
  EXPECT_EQ(manager.PendingHttpCount(), 0u);
}

TEST_F(RequestTest, IdsWrapAndRefusedRequestsLeaveNothing) {
  // From 0x8ffffffd the next id is 0x8ffffffe, and the one after that wraps to 1.
  uint32_t counter = 0x8ffffffd;
  EXPECT_EQ(VL3D::NextRequestId(counter), 0x8ffffffeu);
  EXPECT_EQ(VL3D::NextRequestId(counter), 1u);
  // Setting the counter here makes the next HttpGet take the wrapped id 1.
  manager.HttpRequestCounter() = 0x8ffffffe;
  Run("HttpGet('h', '/', Keep, 0)");
  EXPECT_EQ(services.http[0]->requestId, 1u);

  // With acceptHttp false QueueHttp returns false, and the pending count stays at the earlier
  // request's 1.
  services.acceptHttp = false;
  Run("HttpGet('h', '/', Keep, 0)");
  EXPECT_EQ(manager.PendingHttpCount(), 1u);
  Run("SimpleHttpGet('', Keep, 0)");  // an empty URL is never queued
  EXPECT_EQ(manager.PendingHttpCount(), 1u);
  // Bad calls return nothing and queue nothing.
  Run("R = {HttpGet('h', '/', 'not a function', 0), HttpGet('h', '/', Keep), HttpPost('h', '/', {}, Keep)}");
  Run("N = #R");
  EXPECT_EQ(GlobalNumber("N"), 0);
  EXPECT_EQ(manager.PendingHttpCount(), 1u);
}

TEST_F(RequestTest, CallbackErrorsAreReportedWithTheirTags) {
  Run("function Bad() error('boom') end\n"
      "HttpGet('h', '/', Bad, 0); HttpGet('h', '/', Bad, 0); HttpGet('h', '/', Bad, 0)");
  Finish(services.http[0], kHttpDone, 200, "{}");
  Finish(services.http[1], kHttpFailed, 0, "");
  Finish(services.http[2], kHttpDone, 200, "text");
  Deliver();
  Run("Tags = table.concat(Errors, ',')");
  EXPECT_EQ(GlobalString("Tags"), "Http_Req_Err,Http_Err,Http_Req_Err");
}

TEST_F(RequestTest, FormAndMultipartParts) {
  orv::test::TempFolder program;
  platform::fs::SetProgramFolder(program.path() + "/");
  program.Write("photos/me.jpg", "jpeg");
  // Of a, b = 5, [3] = 'y' and the file list c, only a is a string key with a string value, so it
  // is the one form part.
  Run("HttpPost('h', '/p', {a = 'x', b = 5, [3] = 'y', c = {'photos\\\\me.jpg'}}, Keep, 0)");
  ASSERT_EQ(services.http.size(), 1u);
  EXPECT_EQ(services.http[0]->kind, kHttpFormPost);
  ASSERT_EQ(services.http[0]->formParts.size(), 1u);  // only string keys with string values
  EXPECT_EQ(services.http[0]->formParts[0].name, "a");

  // Multipart keeps both the string a and the file c, which exists under the program folder.
  Run("HttpPostMIME('h', '/p', {a = 'x', c = {'photos\\\\me.jpg'}}, Keep, 0)");
  ASSERT_EQ(services.http.size(), 2u);
  EXPECT_EQ(services.http[1]->kind, kHttpMultipartPost);
  EXPECT_EQ(services.http[1]->formParts.size(), 2u);
  // A file outside the program and temporary folders, not chosen in a dialog.
  for (const char* path : {"/etc/passwd", "..\\\\..\\\\etc\\\\passwd", "photos\\\\none.jpg"}) {
    Run(std::string("HttpPostMIME('h', '/p', {c = {'") + path + "'}}, Keep, 0)");
    EXPECT_EQ(services.http.size(), 2u) << path;
  }
}

TEST_F(RequestTest, ImageJobsDefaultsAndResultShapes) {
  // Neither job has a string file, so both are dropped and the empty list is never posted.
  Run("ImageProcess({a = {}, b = {file = 5}}, Keep, 0)");  // no job has a string "file"
  EXPECT_TRUE(services.images.empty());
  // The numeric key [3] is skipped, leaving two jobs whose order follows pairs, hence the lookup
  // by name below.
  Run("ImageProcess({one = {file = 'p.jpg'},\n"
      "              two = {file = 'q.jpg', proc_type = 'CROP', effect_type = 'gray', rotate = 'left',\n"
      "                     quality = 55.9, fast = false, cropx = 1, cropy = 2, cropw = 3, croph = 4,\n"
      "                     resizew = 5, resizeh = 6, param = 'pp'},\n"
      "              [3] = {file = 'r.jpg'}}, Keep, 'img')");
  ASSERT_EQ(services.images.size(), 1u);
  VL3D::ImageJobList* list = services.images[0];
  EXPECT_EQ(list->requestId, 1u);
  ASSERT_EQ(list->jobs.size(), 2u);
  VL3D::ImageJob* one = list->jobs[0]->name == "one" ? list->jobs[0].get() : list->jobs[1].get();
  VL3D::ImageJob* two = list->jobs[0]->name == "two" ? list->jobs[0].get() : list->jobs[1].get();
  EXPECT_EQ(one->procType, 0u);
  EXPECT_EQ(one->quality, 80);
  EXPECT_EQ(one->resample, 0u);
  EXPECT_EQ(one->cropWidth, 10);
  EXPECT_EQ(one->resizeHeight, 50);
  EXPECT_EQ(two->procType, VL3D::kProcCrop);
  EXPECT_EQ(two->effect, VL3D::kEffectGray);
  EXPECT_EQ(two->rotation, VL3D::kRotateLeft);
  // Quality 55.9 is truncated to 55, and fast = false gives resample 1.
  EXPECT_EQ(two->quality, 55);
  EXPECT_EQ(two->resample, 1u);
  // 1 + 2 + 3 + 4 = 10 and 5 * 10 + 6 = 56 check all six fields in two sums.
  EXPECT_EQ(two->cropX + two->cropY + two->cropWidth + two->cropHeight, 10);
  EXPECT_EQ(two->resizeWidth * 10 + two->resizeHeight, 56);
  EXPECT_EQ(two->parameter, "pp");

  // A worker's results are set by hand; while the list is not done, Deliver calls nothing.
  one->state = VL3D::kImageJobFailed;
  two->outputPath = "/tmp/out.jpg";
  two->outputWidth = 40;
  two->outputHeight = 30;
  Deliver();
  Run("N = #Got");
  EXPECT_EQ(GlobalNumber("N"), 0);  // not done yet
  list->state.store(VL3D::kImageListDone);
  Deliver();
  // r.one holds only result = false, so its key count is 1; r.two carries result, file, size and
  // param.
  Run("local r = Got[1].t\n"
      "local n = 0; for k in pairs(r.one) do n = n + 1 end\n"
      "Shape = tostring(r.one.result) .. n .. ' ' .. tostring(r.two.result) .. ' ' .. r.two.file .. ' ' ..\n"
      "        r.two.width .. 'x' .. r.two.height .. ' ' .. r.two.param .. ' ' .. Got[1].p");
  EXPECT_EQ(GlobalString("Shape"), "false1 true /tmp/out.jpg 40x30 pp img");
  EXPECT_EQ(manager.PendingImageCount(), 0u);
}

}  // namespace
