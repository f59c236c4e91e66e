/*
 * Reads and decodes files on loader threads and publishes the results on the main thread. A load
 * call checks the path and returns the cached slot if it is still alive, or else creates a slot
 * and queues a job. The job leaves a closure in `finished`, which `update` runs to fill the slot.
 * A labelled glTF request instead adds a resolver to `waiting`, retried by each `update` until the
 * whole document has loaded or failed. The mutex covers the job queue, the finished list and the
 * stop flag; slots and cache belong to the main thread.
 */
#include <velmora/app/log.hpp>
#include <velmora/asset/asset_path.hpp>
#include <velmora/asset/asset_server.hpp>
#include <velmora/asset/loaders.hpp>

#include <condition_variable>
#include <deque>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace velmora {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Checks the size before allocating the buffer. A file that shrinks in between makes the read fail
// rather than give a short result.
base::Result<Bytes> read_file(const std::filesystem::path& file) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        return base::Error{std::filesystem::exists(file) ? "cannot read the file" : "file not found"};
    }
    if (size > asset::max_file_bytes) {
        return base::Error{"file larger than " + std::to_string(asset::max_file_bytes) + " bytes"};
    }
    std::ifstream in(file, std::ios::binary);
    Bytes bytes(static_cast<std::size_t>(size));
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        return base::Error{"cannot read the file"};
    }
    return bytes;
}

} // namespace

struct AssetServer::Impl {
    std::filesystem::path root;
    std::shared_ptr<spdlog::logger> log = log::logger("engine::asset");

    // Shared with the loader threads.
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    std::vector<std::function<void()>> finished; // run on the main thread by update()
    bool stopping = false;
    std::vector<std::thread> threads;

    // Main thread only.
    std::unordered_map<std::string, std::weak_ptr<void>> cache;
    // Each returns true once its asset is settled and the entry can be removed.
    std::vector<std::function<bool()>> waiting; // labelled assets waiting for their file
    // Counts jobs from `start` until their result is applied, not merely decoded.
    std::size_t in_flight = 0;

    // Stops and joins the loaders before the members they use are destroyed. A job already running
    // is completed, queued ones are dropped, and handles whose results were not applied stay in
    // Loading.
    ~Impl() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        for (std::thread& t : threads) {
            t.join();
        }
    }

    void worker() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex);
                // The predicate also covers a job queued before this wait began, whose
                // notification reached no one.
                wake.wait(lock, [&] { return stopping || !jobs.empty(); });
                if (stopping) {
                    return;
                }
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            // Runs without the lock, so that loaders work in parallel and the job can lock the
            // mutex itself to deliver its result.
            job();
        }
    }

    // Finds a slot that is still held somewhere. The cache has only weak references and keeps no
    // asset alive. A failed slot counts as live too, so a new attempt is made only after its
    // handles are gone.
    template <class T>
    std::shared_ptr<AssetSlot<T>> cached(const std::string& key) {
        const auto it = cache.find(key);
        if (it == cache.end()) {
            return nullptr;
        }
        if (auto live = it->second.lock()) {
            // The cache forgets the slot's type, so this cast relies on every key prefix belonging
            // to a single T.
            return std::static_pointer_cast<AssetSlot<T>>(live);
        }
        cache.erase(it);
        return nullptr;
    }

    // The slot's path must be set before this call, as the log line names it.
    template <class T>
    static void fail(spdlog::logger& log, AssetSlot<T>& slot, const std::string& reason) {
        slot.state = LoadState::Failed;
        slot.value.reset();
        log.error("failed to load asset '{}': {}", slot.path, reason);
    }

    // Reads and decodes `file` on a loader thread; the result reaches the slot in update().
    template <class T, class Decode>
    void start(const std::shared_ptr<AssetSlot<T>>& slot, const std::string& file, Decode decode) {
        ++in_flight;
        // Weak, so that a load in progress does not keep an abandoned asset alive.
        std::weak_ptr<AssetSlot<T>> weak = slot;
        auto job = [this, weak, full = root / file, decode = std::move(decode)]() {
            auto bytes = read_file(full);
            auto result = bytes ? decode(bytes.value()) : base::Result<T>(base::Error{bytes.error()});
            // `std::function` needs a copyable callable; the shared pointer lets the closure be
            // copied without copying the decoded data.
            auto apply = [this, weak, result = std::make_shared<base::Result<T>>(std::move(result))]() {
                // Comes before the early return, so that dropped requests do not stay in
                // `pending`.
                --in_flight;
                const auto slot = weak.lock();
                if (!slot) {
                    return; // every handle was dropped meanwhile
                }
                if (result->ok()) {
                    slot->value = std::make_shared<T>(std::move(*result).value());
                    slot->state = LoadState::Loaded;
                    ++slot->version;
                } else {
                    fail(*log, *slot, result->error());
                }
            };
            std::lock_guard lock(mutex);
            finished.push_back(std::move(apply));
        };
        {
            std::lock_guard lock(mutex);
            jobs.push_back(std::move(job));
        }
        wake.notify_one();
    }

    // Caches the slot before its load has finished, so that a second request in the meantime
    // shares it instead of reading the file again.
    template <class T>
    std::shared_ptr<AssetSlot<T>> new_slot(std::string_view path, const std::string& key) {
        auto slot = std::make_shared<AssetSlot<T>>();
        slot->path = std::string(path);
        cache[key] = slot;
        return slot;
    }

    // A slot that failed at request time (bad path or label).
    template <class T>
    Handle<T> refused(std::string_view path, const std::string& reason) {
        // Not cached: each refused request gets its own failed slot and its own log line.
        auto slot = std::make_shared<AssetSlot<T>>();
        slot->path = std::string(path);
        fail(*log, *slot, reason);
        return Handle<T>(std::move(slot));
    }

    // Serves both whole-file and labelled requests, so two scenes of one file share a single read
    // while the document is held.
    Handle<GltfDocument> gltf(const std::string& file) {
        const std::string key = "gltf:" + file;
        if (auto slot = cached<GltfDocument>(key)) {
            return Handle<GltfDocument>(slot);
        }
        auto slot = new_slot<GltfDocument>(file, key);
        start(slot, file, [](const Bytes& b) { return asset::decode_glb(b); });
        return Handle<GltfDocument>(slot);
    }

    // A labelled part of a glTF file: resolved by `pick` once the file is loaded.
    template <class T, class Pick>
    Handle<T> labelled(std::string_view text, GltfLabelKind kind, Pick pick) {
        auto path = AssetPath::parse(text);
        if (!path) {
            return refused<T>(text, path.error());
        }
        if (!path.value().label || path.value().label->kind != kind) {
            return refused<T>(text, kind == GltfLabelKind::Scene ? "expected a #SceneN label"
                                                                 : "expected an #AnimationN label");
        }
        // The type name keeps scenes and clips apart in the one cache.
        const std::string key = std::string(typeid(T).name()) + ":" + path.value().to_string();
        if (auto slot = cached<T>(key)) {
            return Handle<T>(slot);
        }
        auto slot = new_slot<T>(path.value().to_string(), key);
        // The resolver's copy of this handle keeps the document alive until the label is settled,
        // even if nobody else holds it.
        const Handle<GltfDocument> doc = gltf(path.value().file);
        const std::uint32_t index = path.value().label->index;
        std::weak_ptr<AssetSlot<T>> weak = slot;
        waiting.push_back([this, weak, doc, index, pick]() {
            // Checked before the slot, so even an abandoned request stays pending until its file
            // is settled.
            if (doc.state() == LoadState::Loading) {
                return false;
            }
            const auto slot = weak.lock();
            if (!slot) {
                return true;
            }
            if (doc.state() == LoadState::Failed) {
                fail(*log, *slot, "its file did not load");
                return true;
            }
            auto value = pick(doc.shared(), index);
            if (!value.ok()) {
                fail(*log, *slot, value.error());
                return true;
            }
            slot->value = std::make_shared<T>(std::move(value).value());
            slot->state = LoadState::Loaded;
            ++slot->version;
            return true;
        });
        return Handle<T>(slot);
    }
};

AssetServer::AssetServer(std::filesystem::path root, unsigned loader_threads)
    : impl_(std::make_unique<Impl>()) {
    impl_->root = std::move(root);
    // A request for 0 threads still starts one; otherwise no job would ever run.
    for (unsigned i = 0; i < std::max(1u, loader_threads); ++i) {
        // Captures the Impl, not the server: a move of the server hands over the pointer, and the
        // address the threads use stays the same.
        impl_->threads.emplace_back([impl = impl_.get()] { impl->worker(); });
    }
}

// Defined here because `unique_ptr` needs the complete Impl to destroy it.
AssetServer::~AssetServer() = default;
AssetServer::AssetServer(AssetServer&&) noexcept = default;
AssetServer& AssetServer::operator=(AssetServer&&) noexcept = default;

const std::filesystem::path& AssetServer::root() const {
    return impl_->root;
}

Handle<GltfDocument> AssetServer::load_gltf(std::string_view text) {
    auto path = AssetPath::parse(text);
    if (!path) {
        return impl_->refused<GltfDocument>(text, path.error());
    }
    if (path.value().label) {
        return impl_->refused<GltfDocument>(text, "a whole glTF file takes no label");
    }
    return impl_->gltf(path.value().file);
}

Handle<GltfScene> AssetServer::load_scene(std::string_view text) {
    return impl_->labelled<GltfScene>(
        text, GltfLabelKind::Scene,
        [](std::shared_ptr<const GltfDocument> doc, std::uint32_t index) -> base::Result<GltfScene> {
            if (index >= doc->scenes.size()) {
                return base::Error{"the file has " + std::to_string(doc->scenes.size()) + " scenes"};
            }
            // Shares the document, which then lives at least as long as the scene.
            return GltfScene{std::move(doc), index};
        });
}

Handle<AnimationClip> AssetServer::load_clip(std::string_view text) {
    return impl_->labelled<AnimationClip>(
        text, GltfLabelKind::Animation,
        [](std::shared_ptr<const GltfDocument> doc, std::uint32_t index) -> base::Result<AnimationClip> {
            if (index >= doc->animations.size()) {
                return base::Error{"the file has " + std::to_string(doc->animations.size()) + " animations"};
            }
            // Copies the clip, so that it does not keep the rest of the document alive.
            return AnimationClip(*doc->animations[index]);
        });
}

Handle<Image> AssetServer::load_image(std::string_view text, const ImageSettings& settings) {
    auto path = AssetPath::parse(text);
    if (!path || path.value().label) {
        return impl_->refused<Image>(text, path ? "an image takes no label" : path.error());
    }
    const SamplerSettings& s = settings.sampler;
    // Every setting is part of the key, so one file requested with two different samplers gives
    // two assets. With default settings "a.png" becomes "image:a.png|10000000|0.000000|32.000000".
    const std::string key = "image:" + path.value().file + "|" + std::to_string(settings.srgb) +
                            std::to_string(settings.mipmaps) + std::to_string(int(s.address_u)) +
                            std::to_string(int(s.address_v)) + std::to_string(int(s.address_w)) +
                            std::to_string(int(s.mag_filter)) + std::to_string(int(s.min_filter)) +
                            std::to_string(int(s.mipmap_filter)) + "|" + std::to_string(s.lod_min) + "|" +
                            std::to_string(s.lod_max);
    if (auto slot = impl_->cached<Image>(key)) {
        return Handle<Image>(slot);
    }
    auto slot = impl_->new_slot<Image>(path.value().file, key);
    impl_->start(slot, path.value().file,
                 [settings](const Bytes& b) { return asset::decode_png(b, settings); });
    return Handle<Image>(slot);
}

Handle<Shader> AssetServer::load_shader(std::string_view text) {
    auto path = AssetPath::parse(text);
    if (!path || path.value().label) {
        return impl_->refused<Shader>(text, path ? "a shader takes no label" : path.error());
    }
    const std::string file = path.value().file;
    const std::string key = "shader:" + file;
    if (auto slot = impl_->cached<Shader>(key)) {
        return Handle<Shader>(slot);
    }
    // The slot carries the source path even when the ".spv" file is read, so a failure is logged
    // under the requested shader.
    auto slot = impl_->new_slot<Shader>(file, key);
    const ShaderStage stage = file.ends_with(".vert") ? ShaderStage::Vertex : ShaderStage::Fragment;
    // The build compiles every shipped shader beside its source; compiling at run time is left for
    // shader files that come without one.
    const std::string compiled = file + ".spv";
    std::error_code ec;
    // With an error code the lookup does not throw; an error counts as no compiled file and leads
    // to the source.
    if (std::filesystem::is_regular_file(impl_->root / compiled, ec)) {
        impl_->start(slot, compiled, [stage](const Bytes& b) { return asset::decode_spirv(b, stage); });
        return Handle<Shader>(slot);
    }
    impl_->start(slot, file, [stage, file](const Bytes& b) {
        return asset::compile_shader(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()),
                                     stage, file);
    });
    return Handle<Shader>(slot);
}

void AssetServer::update() {
    std::vector<std::function<void()>> done;
    {
        std::lock_guard lock(impl_->mutex);
        // Taking the whole list at once keeps the lock short, so loaders are not held up while
        // results are applied.
        done.swap(impl_->finished);
    }
    for (auto& apply : done) {
        apply();
    }
    // Runs after the results, so that a document applied just above settles its labels in the same
    // call.
    std::erase_if(impl_->waiting, [](const std::function<bool()>& resolve) { return resolve(); });
}

std::size_t AssetServer::pending() const {
    // Files and labels count separately: two scenes requested from one new file give 1 job + 2
    // waiting = 3.
    return impl_->in_flight + impl_->waiting.size();
}

bool AssetServer::wait_all(std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // Comes before the time check, so a limit of 0 still applies whatever is ready.
        update();
        if (pending() == 0) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= until) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace velmora
