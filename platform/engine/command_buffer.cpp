/*
 * Records rendering commands in a list and replays them in order without drawing. The recording
 * methods only append; executeCommandBuffer then tracks the current target and matrices and turns
 * each accepted draw into a log entry. Recorded and immediate blits both pass through logBlit, so
 * they are checked and logged alike. Entries end up in one process-wide log that executedLog
 * exposes and clearExecutedLog empties.
 */
#include "platform/engine/command_buffer.h"

#include "platform/engine/log.h"
#include "platform/engine/mesh.h"
#include "platform/engine/render_texture.h"

namespace engine {

namespace {

// Built on first use and never deleted, so no static destructor releases the logged meshes,
// materials and textures while the process exits.
std::vector<ExecutedCommand>& executed() {
    static auto* s_log = new std::vector<ExecutedCommand>(); // lives for the process
    return *s_log;
}

// Appends to the log; a full log first drops its older half, so a long run that draws every frame
// keeps neither the entries nor the textures they hold.
void record(ExecutedCommand done) {
    std::vector<ExecutedCommand>& log = executed();
    // With the limit of 8192, a full log loses its 4096 oldest entries and holds 4097 after the
    // push. Dropping half at once means the remaining entries are shifted once per 4096 records,
    // not on every record.
    if (log.size() >= Graphics::kExecutedLogLimit)
        log.erase(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(log.size() / 2));
    log.push_back(std::move(done));
}

void logBlit(RenderCommand command, std::vector<Vector2> offsets) {
    // A blit without a source leaves no log entry, and its target's storage is not created either.
    if (!command.source) {
        Log::error("Graphics.Blit: the source texture is null");
        return;
    }
    // A null target means the screen, which has no storage to make.
    if (command.target)
        command.target->create();
    ExecutedCommand done;
    // The target must be copied before the command is moved on the next line, since the move
    // empties command.target.
    done.target = command.target;
    done.command = std::move(command);
    done.tapOffsets = std::move(offsets);
    record(std::move(done));
}

RenderCommand blitCommand(std::shared_ptr<Texture> source, std::shared_ptr<RenderTexture> destination,
                          std::shared_ptr<Material> material, int pass) {
    RenderCommand c;
    c.kind = RenderCommand::Kind::Blit;
    c.source = std::move(source);
    c.target = std::move(destination);
    c.material = std::move(material);
    c.pass = pass;
    return c;
}

} // namespace

void CommandBuffer::setRenderTarget(std::shared_ptr<RenderTexture> target) {
    RenderCommand c;
    c.kind = RenderCommand::Kind::SetRenderTarget;
    c.target = std::move(target);
    m_commands.push_back(std::move(c));
}

// Names no target: at execution it applies to whichever target an earlier command set. The colour
// is stored even when clearColor is false, but is then not used.
void CommandBuffer::clearRenderTarget(bool clearDepth, bool clearColor, Color backgroundColor) {
    RenderCommand c;
    c.kind = RenderCommand::Kind::ClearRenderTarget;
    c.clearDepth = clearDepth;
    c.clearColor = clearColor;
    c.color = backgroundColor;
    m_commands.push_back(std::move(c));
}

void CommandBuffer::setViewMatrix(const Matrix4x4& view) {
    RenderCommand c;
    c.kind = RenderCommand::Kind::SetViewMatrix;
    c.matrix = view;
    m_commands.push_back(std::move(c));
}

void CommandBuffer::setProjectionMatrix(const Matrix4x4& projection) {
    RenderCommand c;
    c.kind = RenderCommand::Kind::SetProjectionMatrix;
    c.matrix = projection;
    m_commands.push_back(std::move(c));
}

// Appends two commands, so sizeInCommands grows by 2.
void CommandBuffer::setViewProjectionMatrices(const Matrix4x4& view, const Matrix4x4& projection) {
    setViewMatrix(view);
    setProjectionMatrix(projection);
}

void CommandBuffer::drawMesh(std::shared_ptr<Mesh> mesh, const Matrix4x4& matrix, std::shared_ptr<Material> material,
                             int subMesh, int pass, const MaterialPropertyBlock* properties) {
    RenderCommand c;
    c.kind = RenderCommand::Kind::DrawMesh;
    c.mesh = std::move(mesh);
    c.matrix = matrix;
    c.material = std::move(material);
    c.subMesh = subMesh;
    c.pass = pass;
    // A null pointer leaves the optional empty, which keeps "no block given" distinct from a block
    // without values.
    if (properties)
        c.properties = *properties;
    m_commands.push_back(std::move(c));
}

void CommandBuffer::blit(std::shared_ptr<Texture> source, std::shared_ptr<RenderTexture> destination,
                         std::shared_ptr<Material> material, int pass) {
    m_commands.push_back(blitCommand(std::move(source), std::move(destination), std::move(material), pass));
}

// Reads the buffer without changing it, so the same buffer can be executed again.
void Graphics::executeCommandBuffer(const CommandBuffer& buffer) {
    // Each execution starts from the screen and identity matrices; nothing carries over from a
    // buffer executed before.
    std::shared_ptr<RenderTexture> target;
    Matrix4x4 view = Matrix4x4::identity();
    Matrix4x4 projection = Matrix4x4::identity();
    for (const RenderCommand& c : buffer.commands()) {
        switch (c.kind) {
        case RenderCommand::Kind::SetRenderTarget:
            target = c.target;
            if (target)
                target->create();
            break;
        case RenderCommand::Kind::ClearRenderTarget:
            // With the screen as target there are no pixels to fill, so the clear has no effect.
            if (target && c.clearColor)
                target->clearPixels(c.color);
            break;
        case RenderCommand::Kind::SetViewMatrix:
            view = c.matrix;
            break;
        case RenderCommand::Kind::SetProjectionMatrix:
            projection = c.matrix;
            break;
        case RenderCommand::Kind::DrawMesh: {
            // A shared pointer keeps the memory but not the engine object alive: a mesh or
            // material may have been destroyed after recording, so isAlive is tested besides null.
            if (!c.mesh || !c.material || !c.mesh->isAlive() || !c.material->isAlive()) {
                Log::error("CommandBuffer '" + buffer.name() + "': a draw without a mesh or material is skipped");
                break;
            }
            // A mesh with 2 sub-meshes accepts 0 and 1; 2 or -1 is logged and skipped. The break
            // leaves only the switch, so later commands still run.
            if (c.subMesh < 0 || c.subMesh >= c.mesh->subMeshCount()) {
                Log::error("CommandBuffer '" + buffer.name() + "': sub-mesh " + std::to_string(c.subMesh) +
                               " is outside the mesh's " + std::to_string(c.mesh->subMeshCount()),
                           c.mesh.get());
                break;
            }
            // The entry copies the command and the current state, so it stays valid after the
            // buffer is cleared, and its shared pointers keep the mesh, material and target
            // allocated while it is logged.
            record(ExecutedCommand{c, target, view, projection, buffer.name(), {}});
            break;
        }
        // A blit goes to its own destination and leaves the current target as it was for the draws
        // that follow.
        case RenderCommand::Kind::Blit:
            logBlit(c, {});
            break;
        }
    }
}

void Graphics::blit(std::shared_ptr<Texture> source, std::shared_ptr<RenderTexture> destination,
                    std::shared_ptr<Material> material, int pass) {
    logBlit(blitCommand(std::move(source), std::move(destination), std::move(material), pass), {});
}

void Graphics::blitMultiTap(std::shared_ptr<Texture> source, std::shared_ptr<RenderTexture> destination,
                            std::shared_ptr<Material> material, std::vector<Vector2> offsets) {
    // Pass -1 stands for every pass; the offsets travel beside the command because RenderCommand
    // has no field for them.
    logBlit(blitCommand(std::move(source), std::move(destination), std::move(material), -1), std::move(offsets));
}

// The reference is to the live log: later draws and blits change it and can invalidate iterators
// into it, so copy what must be kept.
const std::vector<ExecutedCommand>& Graphics::executedLog() { return executed(); }

void Graphics::clearExecutedLog() { executed().clear(); }

} // namespace engine
