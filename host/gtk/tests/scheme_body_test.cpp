// Request bodies read through GIO's stream interface, as WebKit hands them
// over, from a stream that can be told to fail part way.
#include "host/gtk/scheme_body.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "host/engine/request_body.h"
#include "host/gtk/gobject_ptr.h"

namespace {

// Gives `total` bytes of `text` over and over, at most `step` per read, then
// ends or fails.
struct ScriptedStream {
  // The parent must be the first member, so that the GObject instance can be cast to
  // ScriptedStream in scripted_read.
  GInputStream parent;
  const char* text;
  gsize total;
  gsize step;
  // Bytes handed out so far; it starts at zero because GObject zero-fills a new instance.
  gsize given;
  gboolean fails;
};
struct ScriptedStreamClass {
  GInputStreamClass parent_class;
};

G_DEFINE_TYPE(ScriptedStream, scripted_stream, G_TYPE_INPUT_STREAM)

gssize scripted_read(GInputStream* stream, void* buffer, gsize count, GCancellable*,
                     GError** error) {
  auto* self = reinterpret_cast<ScriptedStream*>(stream);
  // Once `total` bytes are out, the stream either ends (a read of 0) or fails with an error.
  if (self->given == self->total) {
    if (!self->fails) return 0;
    g_set_error_literal(error, G_IO_ERROR, G_IO_ERROR_CONNECTION_CLOSED, "peer went away");
    return -1;
  }
  // With total 11 and step 4, the reads give 4, 4 and 3 bytes, which spell "hello world", and then
  // 0.
  const gsize n = std::min({count, self->step, self->total - self->given});
  const gsize length = std::strlen(self->text);
  for (gsize i = 0; i < n; ++i) {
    // The text repeats, so the case over the cap needs no buffer of its own.
    static_cast<char*>(buffer)[i] = self->text[(self->given + i) % length];
  }
  self->given += n;
  return static_cast<gssize>(n);
}

void scripted_stream_class_init(ScriptedStreamClass* klass) {
  G_INPUT_STREAM_CLASS(klass)->read_fn = scripted_read;
}
void scripted_stream_init(ScriptedStream*) {}

orvix::host::gtk::GObjectPtr<GInputStream> scripted(const char* text, gsize total, gsize step,
                                                    bool fails) {
  auto* stream = static_cast<ScriptedStream*>(g_object_new(scripted_stream_get_type(), nullptr));
  stream->text = text;
  stream->total = total;
  stream->step = step;
  stream->fails = fails;
  // g_object_new returns a full reference, which the pointer adopts rather than shares.
  return orvix::host::gtk::GObjectPtr<GInputStream>::adopt(G_INPUT_STREAM(stream));
}

TEST(SchemeBodyTest, AFailedReadIsAnErrorNotTheEndOfTheBody) {
  using orvix::host::kMaxRequestBody;
  struct Case {
    const char* name;
    gsize total;
    gsize step;
    bool fails;
    const char* body;   // null: no body
    const char* error;  // null: no error
  };
  // An empty body must come back as "", not as no body. A body larger than kMaxRequestBody must
  // come back as success with no body. A failed read must be an error, whether it fails at the
  // first read or part way.
  const Case cases[] = {
      {"whole body in small reads", 11, 4, false, "hello world", nullptr},
      {"fails part way", 5, 4, true, nullptr, "the request body could not be read: peer went away"},
      {"fails at once", 0, 4, true, nullptr, "the request body could not be read: peer went away"},
      {"empty", 0, 4, false, "", nullptr},
      {"past the cap", kMaxRequestBody + 1, 1 << 20, false, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    auto stream = scripted("hello world", c.total, c.step, c.fails);
    const auto body = orvix::host::gtk::read_body_stream(stream.get());
    if (c.error) {
      ASSERT_FALSE(body.ok()) << c.name;
      EXPECT_EQ(body.error(), c.error) << c.name;
      continue;
    }
    ASSERT_TRUE(body.ok()) << c.name << ": " << body.error();
    // has_value separates the empty body from a missing one, which a plain comparison would not.
    ASSERT_EQ(body->has_value(), c.body != nullptr) << c.name;
    if (c.body) {
      EXPECT_EQ(**body, c.body) << c.name;
    }
  }
}

}  // namespace
