// A loader job: heap data run by an object on one of the loader threads.
#pragma once

namespace VL3D::Game {

// The data of one job; the worker deletes it after the job (or, when the
// workers stop first, when it drains the queue).
struct LoaderJobData {
  virtual ~LoaderJobData() = default;
};

// The object that runs a loader job (a resource loading its file bytes).
class ILoaderJobTarget {
 public:
  virtual void RunLoaderJob(LoaderJobData* data) = 0;

 protected:
  ~ILoaderJobTarget() = default;
};

}  // namespace VL3D::Game
