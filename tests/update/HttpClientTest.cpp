#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "GuiTestApp.h"
#include "HttpClient.h"
#include "LoopbackServer.h"
#include "SysUtils.h"

namespace {

struct GuiFirst {
    GuiFirst() { EnsureGuiApp(); }  // before any hidden message target exists
};

// A client with short bounds that notes when its request is done.
struct Fetch : GuiFirst {
    Fetch() {
        Client.IdleTimeout = 2000;
        Client.ConnectTimeout = 2000;
        Client.RcvdStream = &Body;
        Client.OnRequestDone = [this](TObject*, THttpRequest, Word e) {
            Done = true;
            Error = e;
        };
    }
    void Get(const std::string& url) {
        Done = false;
        Client.URL = url;
        Client.StartGet();
        ASSERT_TRUE(RunUntil([this] { return Done; }, 15000)) << "no end of the request for " << url;
    }
    std::string Text() const {
        return std::string(reinterpret_cast<const char*>(Body.Memory()),
                           size_t(const_cast<TMemoryStream&>(Body).GetSize()));
    }
    THttpClient Client{nullptr};
    TMemoryStream Body;
    bool Done = false;
    Word Error = 0;
};

TEST(HttpClient, InfoPageRequestIsExactlyFiveLines) {
    LoopbackServer server;
    server.Scripts["/calculator/tavo.htm?source=mirkane"] = Answer("200 OK", "Content-Type: text/html\r\n", "<p>x</p>");
    Fetch f;
    f.Get(server.Url("/calculator/tavo.htm?source=mirkane"));
    ASSERT_EQ(server.Requests.size(), 1u);
    EXPECT_EQ(server.Requests[0],
              "GET /calculator/tavo.htm?source=mirkane HTTP/1.0\r\n"
              "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n"
              "User-Agent: Mozilla/3.0 (compatible)\r\n"
              "Host: 127.0.0.1\r\n"
              "\r\n");
    EXPECT_EQ(f.Error, 0);
    EXPECT_EQ(f.Client.StatusCode, 200);
    EXPECT_EQ(f.Client.ContentType, "text/html");
    EXPECT_EQ(f.Client.DocName, "tavo.htm");
    EXPECT_EQ(f.Text(), "<p>x</p>");
    EXPECT_EQ(f.Client.GetState(), httpReady);
}

TEST(HttpClient, OptionalRequestLinesFollowTheirProperties) {
    LoopbackServer server;
    server.Scripts["*"] = Answer("200 OK", "", "");
    Fetch f;
    f.Client.Sender = "me@example.com";
    f.Client.Reference = "http://127.0.0.1/ref";
    f.Client.NoCache = true;
    f.Client.Cookie = "a=1";
    f.Client.ContentRangeBegin = "100";
    f.Client.ModifiedSince = EncodeDate(2003, 6, 8) + EncodeTime(10, 20, 30, 0);
    f.Get("http://user:secret@127.0.0.1:" + std::to_string(server.Port()));
    ASSERT_EQ(server.Requests.size(), 1u);
    EXPECT_EQ(server.Requests[0],
              "GET / HTTP/1.0\r\n"
              "From: me@example.com\r\n"
              "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n"
              "Referer: http://127.0.0.1/ref\r\n"
              "User-Agent: Mozilla/3.0 (compatible)\r\n"
              "Host: 127.0.0.1\r\n"
              "Pragma: no-cache\r\n"
              "If-Modified-Since: Sun, 08 Jun 2003 10:20:30 GMT\r\n"
              "Authorization: Basic dXNlcjpzZWNyZXQ=\r\n"
              "Cookie: a=1\r\n"
              "Range: bytes=100-\r\n"
              "\r\n");
    EXPECT_EQ(f.Client.ContentRangeBegin, "");
    EXPECT_EQ(f.Client.DocName, "document.htm");
    // The address's credentials served that request only.
    EXPECT_EQ(f.Client.Username, "");
}

TEST(HttpClient, PostHeadAndProxyRequests) {
    LoopbackServer server;
    server.Scripts["*"] = {{"HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok", 300, true}};  // after the body came
    Fetch f;
    TMemoryStream form;
    form.Write("a=1&b=2", 7);
    form.SetPosition(0);
    f.Client.SendStream = &form;
    f.Done = false;
    f.Client.URL = server.Url("/form");
    f.Client.StartPost();
    ASSERT_TRUE(RunUntil([&] { return f.Done; }));
    EXPECT_EQ(f.Error, 0);
    EXPECT_EQ(f.Client.SentCount, 7);
    ASSERT_EQ(server.Received.size(), 1u);
    EXPECT_EQ(server.Received[0],
              "POST /form HTTP/1.0\r\n"
              "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n"
              "Content-Type: application/x-www-form-urlencoded\r\n"
              "User-Agent: Mozilla/3.0 (compatible)\r\n"
              "Host: 127.0.0.1\r\n"
              "Content-Length: 7\r\n"
              "\r\n"
              "a=1&b=2");

    f.Done = false;
    f.Client.StartHead();
    ASSERT_TRUE(RunUntil([&] { return f.Done; }));
    EXPECT_EQ(server.Requests.back().substr(0, 21), "HEAD /form HTTP/1.0\r\n");

    // Through a proxy the request names the whole address; only the proxy is contacted.
    f.Client.Proxy = "127.0.0.1";
    f.Client.ProxyPort = std::to_string(server.Port());
    f.Client.ProxyUsername = "pu";
    f.Client.ProxyPassword = "pp";
    f.Get("http://example.invalid:8080/page?x=1");
    EXPECT_EQ(f.Error, 0);
    EXPECT_EQ(server.Requests.back(),
              "GET http://example.invalid:8080/page?x=1 HTTP/1.0\r\n"
              "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n"
              "User-Agent: Mozilla/3.0 (compatible)\r\n"
              "Host: example.invalid\r\n"
              "Proxy-Authorization: Basic cHU6cHA=\r\n"
              "\r\n");

    f.Client.Proxy.clear();
    f.Get("http:///nohost");
    EXPECT_EQ(f.Error, WSAEINVAL);
    EXPECT_EQ(f.Client.ReasonPhrase, "can't resolve hostname to IP address");
}

TEST(HttpClient, HeaderLinesJoinAcrossReadsAndEndAtABareLineFeed) {
    LoopbackServer server;
    server.Scripts["/setup.exe"] = {{"HTTP/1.0 200 O", 0, false},
                                    {"K\r\nContent-Ty", 30, false},
                                    {"pe: Text/HTML\nContent-Length: 5\r\n", 30, false},
                                    {"\nhel", 30, false},
                                    {"lo and more", 30, true}};
    server.Scripts["/plain"] = {{"<HTML><body>no header</body>\r\n", 0, true}};
    server.Scripts["/empty"] = {{"HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n", 0, false}};  // stays open
    server.Scripts["/fields"] = Answer("206 Partial Content",
                                       "Content-Range: bytes 100-199/500\r\nAccept-Ranges: bytes\r\n"
                                       "Set-Cookie: id=7\r\nWWW-Authenticate: Basic realm=\"x\"\r\n",
                                       "");
    Fetch f;
    f.Get(server.Url("/setup.exe"));
    EXPECT_EQ(f.Error, 0);
    EXPECT_EQ(f.Client.ReasonPhrase, "OK");
    EXPECT_EQ(f.Client.ContentType, "text/html");
    EXPECT_EQ(f.Client.DocName, "setup.htm");
    EXPECT_EQ(f.Text(), "hello");  // bytes beyond the length are not the document
    ASSERT_EQ(f.Client.RcvdHeader.Count(), 3);
    EXPECT_EQ(f.Client.RcvdHeader.Get(1), "Content-Type: Text/HTML");

    f.Body.Clear();
    f.Get(server.Url("/plain"));
    EXPECT_EQ(f.Error, 0);
    EXPECT_EQ(f.Client.StatusCode, 0);
    EXPECT_EQ(f.Client.ContentType, "text/html");
    EXPECT_EQ(f.Text(), "<HTML><body>no header</body>\r\n");

    f.Get(server.Url("/empty"));  // ends with its header, the open connection notwithstanding
    EXPECT_EQ(f.Error, 0);
    EXPECT_EQ(f.Client.StatusCode, 200);
    EXPECT_EQ(f.Client.RcvdCount, 0);

    std::vector<std::string> cookies;
    f.Client.OnCookie = [&](TObject*, const std::string& c, bool& accept) {
        EXPECT_TRUE(accept);
        cookies.push_back(c);
    };
    f.Get(server.Url("/fields"));
    EXPECT_EQ(f.Client.ContentRangeBegin, "100");
    EXPECT_EQ(f.Client.ContentRangeEnd, "199");
    EXPECT_EQ(f.Client.AcceptRanges, "bytes");
    EXPECT_EQ(cookies, (std::vector<std::string>{"id=7"}));
    EXPECT_EQ(f.Client.GetChallenges(), (std::vector<std::string>{"Basic realm=\"x\""}));
}

TEST(HttpClient, RelocationsAreFollowedAndCredentialsStayWithTheirHost) {
    LoopbackServer target, origin;
    target.Scripts["/final.htm"] = Answer("200 OK", "", "arrived");
    origin.Scripts["/start"] = Answer("302 Found", "Location: /next\r\n", "", false);
    origin.Scripts["/next"] =
        Answer("302 Found", "Location: " + target.Url("/final.htm").replace(7, 9, "localhost") + "\r\n", "", false);
    Fetch f;
    int changes = 0;
    f.Client.OnLocationChange = [&](TObject*) { ++changes; };
    f.Get("http://u:p@127.0.0.1:" + std::to_string(origin.Port()) + "/start");
    EXPECT_EQ(f.Error, 0);
    EXPECT_EQ(f.Text(), "arrived");
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(f.Client.Location, "http://localhost:" + std::to_string(target.Port()) + "/final.htm");
    ASSERT_EQ(origin.Requests.size(), 2u);
    EXPECT_NE(origin.Requests[1].find("GET /next HTTP/1.0\r\n"), std::string::npos);
    EXPECT_NE(origin.Requests[1].find("Authorization: Basic dTpw"), std::string::npos);
    ASSERT_EQ(target.Requests.size(), 1u);
    EXPECT_NE(target.Requests[0].find("Host: localhost\r\n"), std::string::npos);
    EXPECT_EQ(target.Requests[0].find("Authorization"), std::string::npos);
}

// Each row: a server that misbehaves, and how the request must end.
TEST(HttpClient, MisbehavingServersEndTheRequest) {
    const std::string hugeLine = "HTTP/1.0 200 OK\r\nX-Big: " + std::string(9000, 'a');
    ServerScript trickle = {{"HTTP/1.0 200 OK\r\n", 0, false}};
    for (int i = 0; i < 60; ++i) trickle.push_back({"X-Pad: " + std::string(100, 'p') + "\r\n", 5, false});
    struct Row {
        const char* name;
        ServerScript script;
        Word error;
        int status;
        int connections;
    } rows[] = {
        {"silence", {{"", 0, false}}, WSAETIMEDOUT, 404, 1},
        {"header line over 8192 bytes", {{hugeLine, 0, false}}, httperrLineTooLong, 404, 1},
        {"header trickled past its cap", trickle, httperrHeaderTooLarge, 404, 1},
        {"body cut off",
         {{"HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\n" + std::string(40, 'x'), 0, true}},
         WSAECONNABORTED,
         200,
         1},
        {"error status", Answer("404 Not Found", "", "gone"), 0, 404, 1},
        {"close inside the header", {{"HTTP/1.0 200 OK\r\nServer: x\r\n", 0, true}}, WSAECONNRESET, 404, 2},
        {"close without an answer", {{"", 0, true}}, WSAECONNRESET, 404, 1},
        {"redirect loop", Answer("302 Found", "Location: /loop\r\n", "", false), httperrTooManyRelocations, 302, 6},
        {"redirect elsewhere than http", Answer("301 Moved", "Location: https://127.0.0.1/x\r\n", "", false),
         httperrBadRelocation, 301, 1},
    };
    for (Row& r : rows) {
        LoopbackServer server;
        server.Scripts["/loop"] = r.script;
        Fetch f;
        f.Client.IdleTimeout = 500;
        f.Client.MaxHeaderSize = 4096;
        f.Get(server.Url("/loop"));
        EXPECT_EQ(f.Error, r.error) << r.name;
        EXPECT_EQ(f.Client.StatusCode, r.status) << r.name << ": " << f.Client.ReasonPhrase;
        EXPECT_EQ(server.Connections, r.connections) << r.name;
        EXPECT_EQ(f.Client.GetState(), httpReady) << r.name;
    }
}

TEST(HttpClient, ConnectionFailuresAndAbortReportTheirReasons) {
    int closedPort;
    {
        LoopbackServer gone;
        closedPort = gone.Port();
    }
    Fetch f;
    f.Get("http://127.0.0.1:" + std::to_string(closedPort) + "/");
    EXPECT_EQ(f.Error, WSAECONNREFUSED);
    EXPECT_EQ(f.Client.StatusCode, 404);
    EXPECT_EQ(f.Client.ReasonPhrase, "Connection refused (Error #10061)");

    LoopbackServer silent;
    f.Done = false;
    f.Client.URL = silent.Url("/");
    f.Client.StartGet();
    EXPECT_THROW(f.Client.StartGet(), EHttpException);
    ASSERT_TRUE(RunUntil([&] { return silent.Connections == 1; }));
    f.Client.Abort();
    ASSERT_TRUE(RunUntil([&] { return f.Done; }));
    EXPECT_EQ(f.Error, httperrAborted);
    EXPECT_EQ(f.Client.ReasonPhrase, "Connection aborted on request");
}

// A loopback listener that never accepts, its queue filled: a connect to it stays unanswered.
class FullListener {
public:
    FullListener() {
        FFd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(FFd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(FFd, 0);
        socklen_t len = sizeof a;
        ::getsockname(FFd, reinterpret_cast<sockaddr*>(&a), &len);
        Port = ntohs(a.sin_port);
        for (int i = 0; i < 4; ++i) {
            const int f = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(f, reinterpret_cast<sockaddr*>(&a), sizeof a);
            FFillers.push_back(f);
        }
        QThread::msleep(50);
    }
    ~FullListener() {
        for (int f : FFillers) ::close(f);
        ::close(FFd);
    }
    int Port = 0;

private:
    int FFd;
    std::vector<int> FFillers;
};

TEST(HttpClient, ConnectionThatIsNeverAnsweredTimesOut) {
    FullListener full;
    Fetch f;
    f.Client.ConnectTimeout = 300;
    f.Get("http://127.0.0.1:" + std::to_string(full.Port) + "/");
    EXPECT_EQ(f.Error, WSAETIMEDOUT);
    EXPECT_EQ(f.Client.ReasonPhrase, "Connection timed out (Error #10060)");
    EXPECT_EQ(f.Client.GetCtrlSocket()->GetState(), wsClosed);
}

TEST(HttpClient, AddressesSplitIntoTheirParts) {
    struct Row {
        const char* url;
        const char* base;
        TUrlParts parts;
    } rows[] = {
        {"http://u:p@host:81/a/b?x=1", "", {"http", "u", "p", "host", "81", "/a/b?x=1"}},
        {"HTTP:host/x", "", {"http", "", "", "host", "", "/x"}},
        {"/only/path", "", {"http", "", "", "", "", "/only/path"}},
        {"//host?q", "", {"http", "", "", "host", "", "/?q"}},
        {"../up.htm", "/a/b/c.htm", {"http", "", "", "", "", "/a/up.htm"}},
        {"mailto:someone", "", {"mailto", "", "", "", "", "someone"}},
    };
    for (const Row& r : rows) {
        const TUrlParts p = ParseURL(r.url, r.base);
        EXPECT_EQ(p.Proto, r.parts.Proto) << r.url;
        EXPECT_EQ(p.User + ":" + p.Pass, r.parts.User + ":" + r.parts.Pass) << r.url;
        EXPECT_EQ(p.Host + ":" + p.Port, r.parts.Host + ":" + r.parts.Port) << r.url;
        EXPECT_EQ(p.Path, r.parts.Path) << r.url;
    }
    EXPECT_EQ(Base64Encode("Aladdin:open sesame"), "QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
    EXPECT_EQ(Base64Encode("ab"), "YWI=");
}

}  // namespace
