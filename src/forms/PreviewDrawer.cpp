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
    std::shared_ptr<PreviewSource> Source;
    std::mutex Mutex;
    std::condition_variable Wake;
    std::function<void()> Ready;  // cleared when the window goes
    bool Closed = false;
    // Read between textures without the lock.
    std::atomic<uint64_t> Newest{0};
    struct Request {
        uint64_t Generation = 0;
        PreviewRequest What;
    };
    std::optional<Request> Pending;
    uint64_t FinishedGeneration = 0;
    std::optional<PreviewSheet> Finished;
    uint64_t Taken = 0;

    void Run()
    {
        for (;;) {
            Request request;
            {
                std::unique_lock<std::mutex> lock(Mutex);
                Wake.wait(lock, [this] { return Closed || Pending.has_value(); });
                if (Closed)
                    return;
                request = std::move(*Pending);
                Pending.reset();
            }
            const uint64_t generation = request.Generation;
            const auto overtaken = [this, generation] { return Newest.load() != generation; };
            std::optional<PreviewSheet> picture;
            try {
                picture = DrawPreview(*Source, request.What, overtaken);
            } catch (const std::exception& error) {
                // Out of memory for a huge sheet, say: shown as the sheet's message.
                picture.emplace();
                picture->Message = error.what();
            }
            std::lock_guard<std::mutex> lock(Mutex);
            if (!picture || Newest.load() != generation || Closed) {
                abandonedCount.fetch_add(1);
                if (Closed)
                    return;
                continue;
            }
            FinishedGeneration = generation;
            Finished = std::move(picture);
            // Under the lock, so that it is never called after the window went.
            if (Ready)
                Ready();
        }
    }
};

PreviewDrawer::PreviewDrawer(TPreviewForm& form, std::function<void()> ready)
    : state_(std::make_shared<State>()), form_(form)
{
    state_->Source = form.Source();
    state_->Ready = std::move(ready);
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
    std::lock_guard<std::mutex> lock(state_->Mutex);
    state_->Closed = true;
    state_->Ready = nullptr;
    state_->Newest.fetch_add(1);  // whatever is being drawn is overtaken
    state_->Wake.notify_all();
}

uint64_t PreviewDrawer::Request(const std::string& radiusText, char decimalSeparator, int roomWidth, int roomHeight)
{
    std::lock_guard<std::mutex> lock(state_->Mutex);
    const uint64_t generation = state_->Newest.load() + 1;
    state_->Pending = State::Request{generation, form_.Request(radiusText, decimalSeparator, roomWidth, roomHeight)};
    state_->Newest.store(generation);
    state_->Finished.reset();
    state_->Wake.notify_all();
    return generation;
}

std::optional<PreviewSheet> PreviewDrawer::TakePicture()
{
    std::lock_guard<std::mutex> lock(state_->Mutex);
    if (!state_->Finished || state_->FinishedGeneration != state_->Newest.load())
        return std::nullopt;
    state_->Taken = state_->FinishedGeneration;
    std::optional<PreviewSheet> picture = std::move(state_->Finished);
    state_->Finished.reset();
    return picture;
}

bool PreviewDrawer::Drawing() const
{
    std::lock_guard<std::mutex> lock(state_->Mutex);
    return state_->Taken != state_->Newest.load();
}

uint64_t PreviewDrawer::Generation() const
{
    return state_->Newest.load();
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
