// The consumer's checks, one source file each, so that the header is compiled into two
// files of one program, as any larger program has it.
#pragma once

int wrong_minimum_and_maximum(); // how many of the two are wrong
int wrong_mean_and_product();
