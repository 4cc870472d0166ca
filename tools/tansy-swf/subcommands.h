// The subcommands of tansy-swf. Each takes the arguments after its name and returns the exit
// status of the program.
#pragma once

int runInfo(int argc, char **argv);
int runRender(int argc, char **argv);
int runBench(int argc, char **argv);
int runTrace(int argc, char **argv);
int runAudio(int argc, char **argv);
