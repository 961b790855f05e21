#include "kelpsim/control/Server.h"

namespace Sim {
namespace {

/// How often to look at an agent that has work outstanding but no clock due.
constexpr Mox::Seconds patience = 0.01;

}  // namespace

Mox::Seconds Server::advance() {
  try {
    if (!client_) {
      std::optional<Request> request = listener_->takeRequest();
      if (!request) return Mox::endOfTime;
      start(std::move(*request));
    }
    if (job_ && job_([this](std::string_view text) { write(text); })) job_ = nullptr;
  } catch (const std::exception& error) {
    job_ = nullptr;
    answer_ = {error.what(), nullptr};
  }
  if (job_) return 0;

  // After an error the agent may never get through what is outstanding.
  const bool stuck = Mox::handlerErrors().count > 0 && Mox::activityManager().idle();
  if (!box_.idle() && !stuck) return patience;
  finish();
  return 0;
}

void Server::start(Request request) {
  client_ = request.client;
  errorsBefore_ = Mox::handlerErrors().count;
  job_ = jobFor(std::move(request.words), box_);
}

void Server::write(std::string_view text) {
  if (!answer_.output) answer_.output = folder_.scratchFile();
  writeAll(answer_.output->descriptor(), text, folder_.path());
}

void Server::finish() {
  if (answer_.error.empty() && Mox::handlerErrors().count != errorsBefore_) {
    answer_ = {"the agent raised an error: " + Mox::handlerErrors().last, nullptr};
  }
  sendAnswer(client_, answer_);
  client_ = nullptr;
  answer_ = {};
}

}  // namespace Sim
