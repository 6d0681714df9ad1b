// Runs a program next to the four in-process services on 127.0.0.1:
//   network_service_host <settings file> <program> [arguments...]
// Starts a fake master server, facilitator, connection tester and proxy,
// writes a settings file whose "network" object names them, runs the
// program with ARCADE_SETTINGS pointing at that file while it pumps the
// services, and prints how many packets each received:
//   "services received: master N, facilitator N, tester N, proxy N"
// The program's output passes through. Exit status: the program's, or 3
// when a service was reached, 4 when the program ran longer than 120 s
// (it is then killed), 2 on bad usage or when a service cannot start.
#include "tests/Runtime/Network/NetworkServices.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

const char kUsage[] = "usage: network_service_host <settings file> <program> [arguments...]\n";

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
    {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc < 3)
    {
        std::fputs(kUsage, stderr);
        return 2;
    }
    FakeMasterServer master;
    FakeFacilitator facilitator;
    FakeConnectionTester tester;
    FakeProxy proxy;
    FakeService* services[] = {&master, &facilitator, &tester, &proxy};
    for (FakeService* service : services)
        if (!service->Start())
        {
            std::fprintf(stderr, "network_service_host: a service cannot start on 127.0.0.1\n");
            return 2;
        }
    auto host = [](FakeService& service) { return "\"127.0.0.1:" + std::to_string(service.GetPort()) + "\""; };
    const std::string settings = "{\n  \"network\": {\n    \"masterServer\": " + host(master) +
                                 ",\n    \"facilitator\": " + host(facilitator) + ",\n    \"connectionTester\": " +
                                 host(tester) + ",\n    \"proxy\": " + host(proxy) + "\n  }\n}\n";
    FILE* file = std::fopen(argv[1], "w");
    if (file == nullptr || std::fputs(settings.c_str(), file) < 0 || std::fclose(file) != 0)
    {
        std::fprintf(stderr, "network_service_host: cannot write %s\n", argv[1]);
        return 2;
    }

    const pid_t child = fork();
    if (child < 0)
        return 2;
    if (child == 0)
    {
        setenv("ARCADE_SETTINGS", argv[1], 1);
        execv(argv[2], argv + 2);
        std::perror("network_service_host: exec");
        _exit(127);
    }
    int status = 0;
    bool exited = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!exited)
    {
        for (FakeService* service : services)
            service->Pump();
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child)
            exited = true;
        else if (std::chrono::steady_clock::now() > end)
        {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            std::fprintf(stderr, "network_service_host: the program ran longer than 120 s\n");
            return 4;
        }
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // What may still be on its way.
    for (int i = 0; i < 50; ++i)
    {
        for (FakeService* service : services)
            service->Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::printf("services received: master %d, facilitator %d, tester %d, proxy %d\n", master.GetPacketCount(),
                facilitator.GetPacketCount(), tester.GetPacketCount(), proxy.GetPacketCount());
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::fprintf(stderr, "ran arcade: exit status %d\n", code);
    if (code != 0)
        return code;
    for (FakeService* service : services)
        if (service->GetPacketCount() != 0)
            return 3;
    return 0;
}
