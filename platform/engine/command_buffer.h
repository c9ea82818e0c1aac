#pragma once

// engine::CommandBuffer: a recorded list of rendering commands. engine::Graphics executes one at
// once and keeps an executed-command log for tests and tools.
//
// Execution, headless: a set-target makes the target's storage; a clear with clearColor fills its
// pixels; view and projection are tracked; draws and blits are logged with the state in force (the
// target, view and projection). A draw without a mesh or material, or of a sub-mesh the mesh does
// not have, is logged as an error and skipped. Nothing is rasterised.

#include "platform/engine/material.h"
#include "platform/engine/math.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Mesh;
class RenderTexture;
class Texture;

struct RenderCommand {
    enum class Kind { SetRenderTarget, ClearRenderTarget, SetViewMatrix, SetProjectionMatrix, DrawMesh, Blit };
    Kind kind = Kind::SetRenderTarget;
    std::shared_ptr<RenderTexture> target; // set target (null: the screen); blit destination
    bool clearDepth = false;
    bool clearColor = false;
    Color color;
    Matrix4x4 matrix = Matrix4x4::identity(); // view, projection, or the draw's model matrix
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
    int subMesh = 0;
    int pass = -1; // -1: every pass
    std::optional<MaterialPropertyBlock> properties;
    std::shared_ptr<Texture> source; // blit source
};

class CommandBuffer {
public:
    CommandBuffer() = default;
    explicit CommandBuffer(std::string name) : m_name(std::move(name)) {}

    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    const std::vector<RenderCommand>& commands() const { return m_commands; }
    int sizeInCommands() const { return static_cast<int>(m_commands.size()); }
    void clear() { m_commands.clear(); }

    void setRenderTarget(std::shared_ptr<RenderTexture> target);
    void clearRenderTarget(bool clearDepth, bool clearColor, Color backgroundColor);
    void setViewMatrix(const Matrix4x4& view);
    void setProjectionMatrix(const Matrix4x4& projection);
    void setViewProjectionMatrices(const Matrix4x4& view, const Matrix4x4& projection);
    // The block is copied at record time.
    void drawMesh(std::shared_ptr<Mesh> mesh, const Matrix4x4& matrix, std::shared_ptr<Material> material,
                  int subMesh = 0, int pass = -1, const MaterialPropertyBlock* properties = nullptr);
    void blit(std::shared_ptr<Texture> source, std::shared_ptr<RenderTexture> destination,
              std::shared_ptr<Material> material = nullptr, int pass = -1);

private:
    std::string m_name;
    std::vector<RenderCommand> m_commands;
};

// One executed draw or blit, with the state it ran in.
struct ExecutedCommand {
    RenderCommand command;
    std::shared_ptr<RenderTexture> target; // null: the screen
    Matrix4x4 view = Matrix4x4::identity();
    Matrix4x4 projection = Matrix4x4::identity();
    std::string bufferName;
    std::vector<Vector2> tapOffsets; // multi-tap blits
};

class Graphics {
public:
    static void executeCommandBuffer(const CommandBuffer& buffer);
    // An immediate blit (logged like a recorded one); the destination null is the screen.
    static void blit(std::shared_ptr<Texture> source, std::shared_ptr<RenderTexture> destination,
                     std::shared_ptr<Material> material = nullptr, int pass = -1);
    static void blitMultiTap(std::shared_ptr<Texture> source, std::shared_ptr<RenderTexture> destination,
                             std::shared_ptr<Material> material, std::vector<Vector2> offsets);

    // The executed draws and blits since the last clear, oldest first: at most the last
    // kExecutedLogLimit (a full log drops its older half before the next entry).
    static constexpr size_t kExecutedLogLimit = 8192;
    static const std::vector<ExecutedCommand>& executedLog();
    static void clearExecutedLog();
};

} // namespace engine
