// Animated sprites from script without image files: a new sprite's state,
// refused animations, and the methods' argument limits and usage texts.

%s = new k2dAnimatedSprite(anim);
echo("[" @ %s.getAnimationName() @ "]" SPC "[" @ %s.getAnimation() @ "]" SPC %s.getAnimationFrame() SPC
     %s.getAnimationTime() SPC %s.getIsAnimationFinished());
echo(%s.playAnimation(""));
echo(%s.playAnimation("missingAnimation", true, 2, true));
%s.setAnimation(anim);
%s.animationName = "stillMissing";
echo("[" @ %s.animationName @ "]");
%s.setAnimationFrame(0);
%s.setFrameChangeCallback(true);

datablock k2dAnimationDatablock(noImage) { imageMap = "nothingHere"; };
echo(isObject(noImage));

%s.setFrameChangeCallback();
%s.setAnimationFrame();
%s.getIsAnimationFinished(1);
%s.getAnimationName(1);
%s.getAnimation(1);
%s.getAnimationFrame(1);
%s.getAnimationTime(1);
%s.setAnimation();
%s.playAnimation();
%s.playAnimation(a, b, c, d, e);
%s.delete();
