// The line protocol over real pipes: request framing, answers with their ids, channel
// lines, events, malformed lines and text that is not UTF-8.
#include "bridge/stdio_transport.h"

#include <unistd.h>
#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#else
#include <csignal>
#endif

#include <gtest/gtest.h>

namespace tevra::bridge {
namespace {

#if defined(_WIN32)
// The C runtime's pipes: descriptors over anonymous pipe handles, without text translation.
int make_pipe(int fds[2]) { return ::_pipe(fds, 1 << 16, _O_BINARY); }
#else
int make_pipe(int fds[2]) { return ::pipe(fds); }
#endif

// Answers every call at once: "echo" returns its arguments, "talk" sends two messages
// on its channel before answering, anything else fails.
struct EchoDispatcher final : Dispatcher {
    void dispatch(std::string cmd, Json args, ChannelFactory channels, Reply reply) override {
        if (cmd == "echo") return reply(Outcome::success(args));
        if (cmd == "talk") {
            // If `onEvent` is absent, operator[] adds it as null, so the factory receives a null
            // id. The transport refuses that, and the call answers "no channel".
            auto ch = channels(args["onEvent"]);
            if (!ch) return reply(Outcome::failure("no channel"));
            ch->send(nlohmann::ordered_json{{"type", "data"}, {"data", "\x1b[1m\xff"}});
            ch->send(nlohmann::ordered_json{{"type", "exit"}, {"code", 0}});
            return reply(Outcome::success("ok"));
        }
        reply(Outcome::failure("Command " + cmd + " not found"));
    }
};

// Two pipes named from the transport's side: the test writes in[1] and the transport reads in[0],
// then the transport writes out[1] and the test reads out[0].
struct Pipes {
    int in[2], out[2];
    Pipes() {
        EXPECT_EQ(make_pipe(in), 0);
        EXPECT_EQ(make_pipe(out), 0);
    }
    ~Pipes() {
        // An end closed earlier is set to -1 and skipped. Closing the same number twice could hit
        // a descriptor that has since been reused.
        for (int fd : {in[0], in[1], out[0], out[1]})
            if (fd >= 0) ::close(fd);
    }
    // The tests write all their input before serve() runs on the same thread, so it has to fit in
    // the pipe's buffer. More than that would block here with nobody reading.
    void feed(const std::string& text) { ASSERT_EQ(::write(in[1], text.data(), text.size()), (ssize_t)text.size()); }
    void close_input() {
        ::close(in[1]);
        in[1] = -1;
    }
    // Reading ends when read() returns 0, which happens only once every write end of the pipe is
    // closed. With out[1] still open this loop would wait forever.
    std::vector<Json> read_lines() {  // after the writer side is closed
        std::string all;
        char buf[4096];
        ssize_t n;
        while ((n = ::read(out[0], buf, sizeof buf)) > 0) all.append(buf, (size_t)n);
        std::vector<Json> lines;
        size_t start = 0;
        // Each turn parses the text up to the next line feed and moves start past it. For
        // "{}\n[]\n" start goes 0, 3, 6 and ends at the size, while an unfinished last line would
        // leave it short and fail the check below.
        for (size_t nl; (nl = all.find('\n', start)) != std::string::npos; start = nl + 1)
            lines.push_back(Json::parse(all.substr(start, nl - start)));
        EXPECT_EQ(start, all.size()) << "output must end with a line feed";
        return lines;
    }
};

TEST(StdioTransport, ServesOneRequestPerLineUntilInputEnds) {
    Pipes p;
    EchoDispatcher d;
    {
        StdioTransport t(p.in[0], p.out[1]);
        // The second line feed makes an empty line, which gets no answer: the expected list has
        // nothing between ids 1 and "two".
        p.feed("{\"id\":1,\"cmd\":\"echo\",\"args\":{\"b\":1,\"a\":2}}\n\n");
        // An id is returned as it came, text or number. The line that is not JSON has no id to
        // return and is answered with null.
        p.feed("{\"id\":\"two\",\"cmd\":\"missing\"}\nnot json\n{\"id\":3}\n");
        p.feed("{\"id\":4,\"cmd\":\"talk\",\"args\":{\"onEvent\":9}}\n");
        p.feed("{\"id\":5,\"cmd\":\"echo\"}");  // last line without its line feed
        p.close_input();
        // Returns when the input ends, which is why the input is closed first. The event emitted
        // afterwards still goes out, as the last line.
        t.serve(d);
        t.emit("open-tab", Json{{"cwd", nullptr}});
    }
    ::close(p.out[1]);
    p.out[1] = -1;
    auto lines = p.read_lines();
    std::vector<Json> expected{
        Json::parse(R"({"id":1,"ok":{"b":1,"a":2}})"),
        Json::parse(R"({"id":"two","error":"Command missing not found"})"),
        Json::parse(R"({"id":null,"error":"invalid request: not a JSON object"})"),
        Json::parse(R"({"id":3,"error":"invalid request: missing \"cmd\""})"),
        Json::parse(R"({"channel":9,"message":{"type":"data","data":"\u001b[1m\ufffd"}})"),
        Json::parse(R"({"channel":9,"message":{"type":"exit","code":0}})"),
        Json::parse(R"({"id":4,"ok":"ok"})"),
        Json::parse(R"({"id":5,"ok":{}})"),
        Json::parse(R"({"event":"open-tab","payload":{"cwd":null}})"),
    };
    // Stops here on a different count, since the loop would otherwise index past the end of
    // expected.
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << i;
}

TEST(StdioTransport, RequestWithAnUnpairedSurrogateIsStillAnswered) {
    Pipes p;
    EchoDispatcher d;
    {
        StdioTransport t(p.in[0], p.out[1]);
        p.feed("{\"id\":7,\"cmd\":\"echo\",\"args\":{\"data\":\"a\\ud800b\"}}\n");
        p.close_input();
        t.serve(d);
    }
    ::close(p.out[1]);
    p.out[1] = -1;
    auto lines = p.read_lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], Json::parse(R"({"id":7,"ok":{"data":"a\ufffdb"}})"));
}

TEST(StdioTransport, ChannelIdsMustBeNonNegativeIntegers) {
    // No descriptors are needed, because this test only asks for channels and neither serves nor
    // sends.
    StdioTransport t(-1, -1);
    struct Case {
        Json id;
        bool accepted;
    } cases[] = {{0, true}, {42, true}, {-1, false}, {1.5, false}, {"1", false}, {nullptr, false}};
    for (const auto& c : cases) EXPECT_EQ(t.channel_for(c.id) != nullptr, c.accepted) << c.id.dump();
}

TEST(LineWriter, WritesFailOnceTheReaderIsGone) {
    int fds[2];
    ASSERT_EQ(make_pipe(fds), 0);
    ::close(fds[0]);
#if !defined(_WIN32)
    struct sigaction sa {}, old{};
    // Writing to a pipe without a reader raises SIGPIPE, which ends the process by default. With a
    // handler that does nothing, the write fails with an error instead, and write() can return
    // false.
    sa.sa_handler = [](int) {};
    sigaction(SIGPIPE, &sa, &old);
#endif
    LineWriter w(fds[1]);
    EXPECT_FALSE(w.write(Json{{"id", 1}}));
    // The failure is not a single event: a later write reports it again.
    EXPECT_FALSE(w.write(Json{{"id", 2}}));
#if !defined(_WIN32)
    sigaction(SIGPIPE, &old, nullptr);
#endif
    ::close(fds[1]);
}

}  // namespace
}  // namespace tevra::bridge
