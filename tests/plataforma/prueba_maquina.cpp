#include <gtest/gtest.h>

#include "plataforma/consola.h"
#include "plataforma/graficos.h"
#include "plataforma/maquina.h"
#include "plataforma/virtual/maquina_virtual.h"

using namespace plataforma;

TEST(Maquina, SeInstala) {
    MaquinaVirtual::instala();
    EXPECT_TRUE(hay_maquina());
}
