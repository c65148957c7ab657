// The least a page made with the game's toolchain can draw: one rectangle
// and one line of text on a canvas, then the same mark the game sets at its
// first drawn frame. The start-up figures weigh the game against it.
#include <emscripten/emscripten.h>

EM_JS(void, drawOnce, (), {
    // On an animation frame, as the game draws its first one.
    requestAnimationFrame(function() {
        const canvas = document.getElementById('game');
        canvas.width = canvas.clientWidth * devicePixelRatio;
        canvas.height = canvas.clientHeight * devicePixelRatio;
        const ctx = canvas.getContext('2d', {alpha : false});
        ctx.fillStyle = '#331021';
        ctx.fillRect(0, 0, canvas.width, canvas.height);
        ctx.fillStyle = '#f5b342';
        ctx.font = 'bold 64px sans-serif';
        ctx.fillText('VELORA', 40, 200);
        performance.mark('first-drawn-frame');
    });
});

int main() {
    drawOnce();
    return 0;
}
