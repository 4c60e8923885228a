#include "forms/PreviewDrawer.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

#include "conversion/Preview.h"
#include "forms/Texmend_PreviewForm.h"
#include "sheets/PreviewSheet.h"

namespace texmend::forms {

namespace {

// The drawing threads still running, for WaitForAbandonedDrawings. Never
// destroyed: a detached drawing may end after main has returned, while the
// program's static objects are being destroyed.
struct DrawingThreads {
    std::mutex mutex;
    std::condition_variable ended;
    int running = 0;
};
DrawingThreads& Threads()
{
    static DrawingThreads* const threads = new DrawingThreads;
    return *threads;
}
std::atomic<uint64_t> rowsDrawn{0};

DrawnRow Draw(PreviewSource& source, const PreviewRowKey& key)
{
    DrawnRow row;
    row.key = key;
    try {
        const float radii[] = {key.radius};
        const MaterialPreview preview = source.Preview(source.Materials().at(key.material).entryIndex, radii, key.kept);
        row.cells.push_back(CellPicture(preview.before, key.scale));
        for (const PreviewPicture& after : preview.after)
            row.cells.push_back(CellPicture(after, key.scale));
    } catch (const std::exception& error) {
        // A material changed since it was listed, or out of memory: shown
        // as the window's message.
        row.cells.clear();
        row.error = error.what();
    }
    return row;
}

}  // namespace

struct PreviewDrawer::State {
    std::shared_ptr<PreviewSource> source;
    std::mutex mutex;
    std::condition_variable wake;
    std::function<void()> ready;  // cleared when the window goes
    bool closed = false;
    std::vector<PreviewRowKey> wanted;  // the next to draw first
    std::size_t next = 0;               // into wanted
    std::vector<DrawnRow> drawn;
    // Drawn since the last ask: a row asked for again while it was being
    // drawn, or before the window took it, is not drawn twice.
    std::set<PreviewRowKey> done;

    bool AlreadyDrawn(const PreviewRowKey& key) const
    {
        return done.count(key) != 0 ||
               std::any_of(drawn.begin(), drawn.end(), [&key](const DrawnRow& row) { return row.key == key; });
    }

    void Run()
    {
        for (;;) {
            PreviewRowKey key;
            {
                std::unique_lock<std::mutex> lock(mutex);
                for (;;) {
                    wake.wait(lock, [this] { return closed || next < wanted.size(); });
                    if (closed)
                        return;
                    key = wanted[next++];
                    if (!AlreadyDrawn(key))
                        break;
                }
            }
            DrawnRow row = Draw(*source, key);
            rowsDrawn.fetch_add(1);
            std::lock_guard<std::mutex> lock(mutex);
            if (closed)
                return;
            done.insert(row.key);
            drawn.push_back(std::move(row));
            // Under the lock, so that it is never called after the window went.
            if (ready)
                ready();
        }
    }
};

PreviewDrawer::PreviewDrawer(std::shared_ptr<PreviewSource> source, std::function<void()> ready)
    : state_(std::make_shared<State>())
{
    state_->source = std::move(source);
    state_->ready = std::move(ready);
    {
        std::lock_guard<std::mutex> lock(Threads().mutex);
        ++Threads().running;
    }
    // Detached: closing the window must not wait for a drawing. The thread
    // holds the state (and through it the container) until it ends.
    std::thread([state = state_]() mutable {
        state->Run();
        // The state may be the container's last holder (the window and its
        // form gone): it closes the file before the thread counts as ended,
        // so that a run waiting for it can then hold the container alone.
        state.reset();
        DrawingThreads& threads = Threads();
        std::lock_guard<std::mutex> lock(threads.mutex);
        --threads.running;
        threads.ended.notify_all();
    }).detach();
}

PreviewDrawer::~PreviewDrawer()
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->closed = true;
    state_->ready = nullptr;
    state_->wanted.clear();
    state_->next = 0;
    state_->wake.notify_all();
}

void PreviewDrawer::Ask(std::vector<PreviewRowKey> rows)
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->wanted = std::move(rows);
    state_->next = 0;
    state_->done.clear();
    state_->wake.notify_all();
}

std::vector<DrawnRow> PreviewDrawer::TakeDrawn()
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    return std::exchange(state_->drawn, {});
}

uint64_t PreviewDrawer::RowsDrawn()
{
    return rowsDrawn.load();
}

void WaitForAbandonedDrawings()
{
    DrawingThreads& threads = Threads();
    std::unique_lock<std::mutex> lock(threads.mutex);
    threads.ended.wait(lock, [&threads] { return threads.running == 0; });
}

}  // namespace texmend::forms
