#pragma once

#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "testsupport/ChildProcess.h"

// The stand-in ordering service (tools/stand_in_service.py) on a loopback port.
class StandInService {
public:
    struct Request {
        std::string method;
        std::string path;
        std::string head;  // header lines as received, each ending in CR LF
        std::string body;

        bool hasHeader(const std::string& line) const {
            return head.find(line + "\r\n") != std::string::npos;
        }
        bool hasHeaderNamed(const std::string& name) const {
            return head.rfind(name + ":", 0) == 0 ||
                   head.find("\r\n" + name + ":") != std::string::npos;
        }
    };

    explicit StandInService(std::vector<std::string> options = {})
        : process_(arguments(std::move(options))) {
        const std::string line = process_.readLine();
        if (line.rfind("port ", 0) == 0) port_ = std::atoi(line.c_str() + 5);
    }

    // The options of a service answering with the built-in ordering
    // configuration and taking its uploads into `ftpRoot`.
    static std::vector<std::string> builtInOrdering(const std::string& ftpRoot) {
        return {"--ordering", std::string(LH_SOURCE_DIR) + "/resources/appconfig/builtin.xml",
                "--ftp-root", ftpRoot};
    }

    int port() const { return port_; }
    std::string url(const std::string& path = "/", const std::string& host = "127.0.0.1") const {
        return "http://" + host + ":" + std::to_string(port_) + path;
    }

    // Queues one reply; status 0 sends the body alone, without a status line.
    void reply(int status, const std::string& body, const std::vector<std::string>& headers = {}) {
        std::ostringstream command;
        command << "reply " << status << " " << headers.size() << " " << body.size() << "\n";
        for (const std::string& header : headers) command << header << "\n";
        command << body;
        process_.write(command.str());
        process_.readLineStartingWith("ok");
    }
    // Queues a reply that never comes.
    void stall() {
        process_.write("stall\n");
        process_.readLineStartingWith("ok");
    }
    // Sends one command line (and its following bytes) and answers the
    // service's "ok" line.
    std::string command(const std::string& line, const std::string& bytes = {}) {
        process_.write(line + "\n" + bytes);
        return process_.readLineStartingWith("ok");
    }
    // The next request the service received, waiting for it to arrive.
    Request nextRequest() { return readRequest(process_.readLineStartingWith("request ")); }

    // Everything the service noted since the last look, read up to the answer
    // of its "requests" command: the requests in order, the files its FTP
    // server received ("NAME SIZE") and every SOAP method it answered so far.
    struct Log {
        std::vector<Request> requests;
        std::vector<std::string> uploads;
        std::string methods;
    };
    Log log() {
        process_.write("requests\n");
        Log log;
        for (;;) {
            const std::string line = process_.readLine();
            if (line.rfind("request ", 0) == 0) {
                log.requests.push_back(readRequest(line));
            } else if (line.rfind("uploaded ", 0) == 0) {
                log.uploads.push_back(line.substr(9));
            } else if (line.rfind("ok", 0) == 0 || line.empty()) {
                log.methods = line.size() > 3 ? line.substr(3) : std::string();
                return log;
            }
        }
    }

private:
    // The request a "request METHOD PATH HEADLENGTH BODYLENGTH" line announces:
    // its head and body follow, then a line break.
    Request readRequest(const std::string& announcement) {
        std::istringstream line(announcement);
        std::string word;
        size_t headLength = 0, bodyLength = 0;
        Request request;
        line >> word >> request.method >> request.path >> headLength >> bodyLength;
        request.head = process_.readBytes(headLength);
        request.body = process_.readBytes(bodyLength);
        process_.readLine();
        return request;
    }

    static std::vector<std::string> arguments(std::vector<std::string> options) {
        std::vector<std::string> argv{ChildProcess::python(),
                                      std::string(LH_SOURCE_DIR) + "/tools/stand_in_service.py"};
        argv.insert(argv.end(), options.begin(), options.end());
        return argv;
    }

    ChildProcess process_;
    int port_ = 0;
};
