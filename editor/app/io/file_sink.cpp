/*
 * Adapts a C stream to the model's text sink: WriteModelText puts a short-lived FileSink on the
 * stack, whose Write turns a short fwrite into false.
 */
#include "editor/app/io/file_sink.h"

#include "editor/model/text_sink.h"

namespace quillet::app {
namespace {

class FileSink : public editor::TextSink {
public:
    explicit FileSink(std::FILE *file) : file_(file) {}
    bool Write(const char *data, size_t size) override {
        return std::fwrite(data, 1, size, file_) == size;
    }

private:
    std::FILE *file_;
};

}  // namespace

bool WriteModelText(const editor::EditorModel &model, std::FILE *out) {
    FileSink sink(out);
    return model.WriteText(sink);
}

}  // namespace quillet::app
