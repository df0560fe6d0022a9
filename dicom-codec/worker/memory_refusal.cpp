#include "worker/memory_refusal.h"

#include <atomic>
#include <csignal>
#include <new>
#include <unistd.h>

#include "protocol/messages.h"

namespace dicom_codec {
namespace {

std::atomic<bool> refused{false};
static_assert(std::atomic<bool>::is_always_lock_free);  // read in a signal handler

void refuse() {
    refused.store(true);
    throw std::bad_alloc();
}

// Returning lets abort() go on to the default action.
void onAbort(int) {
    if (refused.load()) _exit(protocol::kOutOfMemoryExitStatus);
}

}  // namespace

void watchForRefusedMemory() {
    std::set_new_handler(refuse);
    struct sigaction action = {};
    action.sa_handler = onAbort;
    sigemptyset(&action.sa_mask);
    sigaction(SIGABRT, &action, nullptr);
}

void noteRefusedMemory() { refused.store(true); }

bool takeRefusedMemory() { return refused.exchange(false); }

}  // namespace dicom_codec
