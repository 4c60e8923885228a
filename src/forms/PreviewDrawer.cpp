#include "forms/PreviewDrawer.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace texmend::forms {

namespace {

// The drawing threads still running, for WaitForAbandonedDrawings.
std::mutex threadsMutex;
std::condition_variable threadsEnded;
int threadsRunning = 0;
std::atomic<uint64_t> abandonedCount{0};

}  // namespace

struct PreviewDrawer::State {
    std::shared_ptr<PreviewSource> source;
    std::mutex mutex;
    std::condition_variable wake;
    std::function<void()> ready;  // cleared when the window goes
    bool closed = false;
    // Read between textures without the lock.
    std::atomic<uint64_t> newest{0};
    struct Request {
        uint64_t generation = 0;
        PreviewRequest what;
    };
    std::optional<Request> pending;
    uint64_t finishedGeneration = 0;
    std::optional<PreviewSheet> finished;
    uint64_t taken = 0;

    void Run()
    {
        for (;;) {
            Request request;
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [this] { return closed || pending.has_value(); });
                if (closed)
                    return;
                request = std::move(*pending);
                pending.reset();
            }
            const uint64_t generation = request.generation;
            const auto overtaken = [this, generation] { return newest.load() != generation; };
            std::optional<PreviewSheet> picture;
            try {
                picture = DrawPreview(*source, request.what, overtaken);
            } catch (const std::exception& error) {
                // Out of memory for a huge sheet, say: shown as the sheet's message.
                picture.emplace();
                picture->message = error.what();
            }
            std::lock_guard<std::mutex> lock(mutex);
            if (!picture || newest.load() != generation || closed) {
                abandonedCount.fetch_add(1);
                if (closed)
                    return;
                continue;
            }
            finishedGeneration = generation;
            finished = std::move(picture);
            // Under the lock, so that it is never called after the window went.
            if (ready)
                ready();
        }
    }
};

PreviewDrawer::PreviewDrawer(TPreviewForm& form, std::function<void()> ready)
    : state_(std::make_shared<State>()), form_(form)
{
    state_->source = form.Source();
    state_->ready = std::move(ready);
    {
        std::lock_guard<std::mutex> lock(threadsMutex);
        ++threadsRunning;
    }
    // Detached: closing the window must not wait for a drawing. The thread
    // holds the state (and through it the container) until it ends.
    std::thread([state = state_]() mutable {
        state->Run();
        // The state may be the container's last holder (the window and its
        // form gone): it closes the file before the thread counts as ended,
        // so that a run waiting for it can then hold the container alone.
        state.reset();
        std::lock_guard<std::mutex> lock(threadsMutex);
        --threadsRunning;
        threadsEnded.notify_all();
    }).detach();
}

PreviewDrawer::~PreviewDrawer()
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->closed = true;
    state_->ready = nullptr;
    state_->newest.fetch_add(1);  // whatever is being drawn is overtaken
    state_->wake.notify_all();
}

uint64_t PreviewDrawer::Request(const std::string& radiusText, char decimalSeparator, int roomWidth, int roomHeight)
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    const uint64_t generation = state_->newest.load() + 1;
    state_->pending = State::Request{generation, form_.Request(radiusText, decimalSeparator, roomWidth, roomHeight)};
    state_->newest.store(generation);
    state_->finished.reset();
    state_->wake.notify_all();
    return generation;
}

std::optional<PreviewSheet> PreviewDrawer::TakePicture()
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    if (!state_->finished || state_->finishedGeneration != state_->newest.load())
        return std::nullopt;
    state_->taken = state_->finishedGeneration;
    std::optional<PreviewSheet> picture = std::move(state_->finished);
    state_->finished.reset();
    return picture;
}

bool PreviewDrawer::Drawing() const
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->taken != state_->newest.load();
}

uint64_t PreviewDrawer::Generation() const
{
    return state_->newest.load();
}

uint64_t PreviewDrawer::AbandonedCount()
{
    return abandonedCount.load();
}

void WaitForAbandonedDrawings()
{
    std::unique_lock<std::mutex> lock(threadsMutex);
    threadsEnded.wait(lock, [] { return threadsRunning == 0; });
}

}  // namespace texmend::forms
